! Writes the sequential unformatted fixture read back by the record-file tests (fixture.bin), and the
! text that the dump tool must print for it (fixture_dump*.txt), the numbers formatted by gfortran.
! Run by regen_fixture.sh in this directory.
program fixture_writer
  implicit none
  character(len=12) :: head = 'FIXTURE TEST'
  character(len=8)  :: word = 'ABCDEFGH', short = 'SHORT'
  integer :: ints(5) = (/ -1, 0, 2147483647, -2147483647 - 1, 42 /)
  double precision :: reals(6)
  integer :: k, len(6)

  reals = (/ 1.5d0, -0.1d0, 1.0d300, 2.2250738585072014d-308, 3.141592653589793d0, -0.0d0 /)

  open(10, file='fixture.bin', form='unformatted', access='sequential', status='replace')
  write(10) head, 3
  write(10) ints
  write(10) reals
  write(10) 7, 2.5d0, word, -3
  write(10)
  write(10) short
  close(10)

  ! Record lengths in bytes as gfortran counts them.
  inquire(iolength=len(1)) head, 3
  inquire(iolength=len(2)) ints
  inquire(iolength=len(3)) reals
  inquire(iolength=len(4)) 7, 2.5d0, word, -3
  len(5) = 0
  inquire(iolength=len(6)) short

  ! fdump fixture.bin
  open(11, file='fixture_dump.txt', status='replace')
  do k = 1, 6
    write(11, "('record ',I0,'  length ',I0)") k, len(k)
  end do
  write(11, "(I0,' records')") 6
  close(11)

  ! fdump fixture.bin --record 3 --fields d
  open(12, file='fixture_dump_r3.txt', status='replace')
  write(12, "('record ',I0,'  length ',I0)") 3, len(3)
  do k = 1, 6
    write(12, "('  d ',1PE25.16E3)") reals(k)
  end do
  write(12, "(I0,' records')") 6
  close(12)

  ! fdump fixture.bin --record 4 --fields i,d,a8,i
  open(13, file='fixture_dump_r4.txt', status='replace')
  write(13, "('record ',I0,'  length ',I0)") 4, len(4)
  write(13, "('  i ',I0)") 7
  write(13, "('  d ',1PE25.16E3)") 2.5d0
  write(13, "('  a',I0,' ''',A,'''')") 8, word
  write(13, "('  i ',I0)") -3
  write(13, "(I0,' records')") 6
  close(13)
end program fixture_writer
