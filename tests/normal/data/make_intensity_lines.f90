! Writes intensity_lines.txt: the lines of the intensity listings (prediction.t, prediction_mix.t and
! statistics.t of an intensity run) as their formats print them, the reference of the listing writers'
! test. Each section is preceded by a marker line of its own.
!
!     gfortran -ffree-line-length-none make_intensity_lines.f90 -o make_intensity_lines && ./make_intensity_lines
program make_intensity_lines
  implicit none
  character(len=*), parameter :: fpos = "(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X," // &
       "                 2(I3,1X,2A,I3,1X)                                                      )"
  character(len=*), parameter :: fnopos = "(F13.6,2X,2A,2F7.3,11X,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X," // &
       "                 2(I3,1X,2A,I3,1X)                                                    )"
  character(len=*), parameter :: fstr = "(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4," // &
       "                 1X,2A,I3,F13.6,I3,I4,'%'                                  )"
  character(len=*), parameter :: fmix = "(2A,3F11.4,2E13.4,F6.1,'% ',A,2(I3,1X,2A,I3,1X))"
  character(len=*), parameter :: fpct = "((10X,20(2I4,'%')))"
  character(len=*), parameter :: fhead = "(//,                                                                                        " // &
       "'      NUMBER OF   THEORETICAL   CUMULATIVE      PARTIAL      MEAN       CUMULATIVE', /,   " // &
       "'Jsup    DATA       PRECISION    NB OF DATA     STD. DEV.     DEV.       STD. DEV.' ,// )"
  character(len=*), parameter :: fsub = "(//,                                                        I6," // &
       "' DATA REACHING THE UPPER SUBLEVEL ',I3)"
  character(len=*), parameter :: fglob = "(//,                     ' GLOBAL STATISTICS ')"
  character(len=*), parameter :: fstat = "(I3,I8,F15.6,6X,I6,4X,3(F11.2,1X,'%'))"
  integer, parameter :: u = 10
  integer :: i, pairs(42)

  open(u, file='intensity_lines.txt', status='replace')

  write(u, '(A)') '# heads'
  write(u, "(18X,I3,' TRANSITION OPERATORS',//)") 3
  write(u, "('* POSITION :')")
  write(u, "('      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      ',   'FCAL      SDCAL  ( J C    N      E  )SUP         ....'," // &
       "   ' ASSIGNMENT  ....'                                     )")
  write(u, "('* STRENGTH :')")
  write(u, "('      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      ',   'SCAL     %SDCAL  ( J C    N      E  )INF'              )")
  write(u, '(A)') ''

  write(u, '(A)') '# pairs'
  ! Observed position and strength, D2h labels with parity.
  write(u, fpos) 1234.567891d0, '+', ' 0001a', 1.0d0, 0.25d0, -12.345d0, 1234.580236d0, 0.0d0, 12, 'B1', 'g', 3, &
       2345.678901d0, 2, 75, 'P ', 13, 'B2', 'u', 1, 12, 'B1', 'g', 3
  write(u, fstr) 2.345d-21, '+', ' 0001a', 3.5d0, 0.0d0, 12.5d0, 2.084d-21, 1.25d0, 13, 'B2', 'u', 1, 1111.1d0, 1, 98
  ! An intensity-only line: flags and code of the line, no position; a strength with a three-digit exponent.
  write(u, fnopos) 0.0d0, '+', 'M0002b', 0.0d0, 0.25d0, 987.654321d0, 0.0d0, 0, 'A ', 'g', 1, 987.654321d0, 1, 100, &
       'P ', 1, 'B3', 'u', 2, 0, 'A ', 'g', 1
  write(u, fstr) 1.5d-120, '+', 'M0002b', 2.0d0, 0.0d0, -99.5d0, 3.0d-118, 0.0d0, 1, 'B3', 'u', 2, 0.5d0, 4, 51
  ! Pairs without attached line, above the cut-off: blank flags and code; the second with SCAL 0.
  write(u, fnopos) 0.0d0, ' ', '      ', 0.0d0, 0.5d0, 1999.0d0, 0.0d0, 5, 'B2', 'g', 2, 3000.0d0, 3, 49, &
       'Q ', 5, 'B2', 'u', 4, 5, 'B2', 'g', 2
  write(u, fstr) 0.0d0, ' ', '      ', 0.0d0, 0.0d0, -100.0d0, 5.0d-22, 0.0d0, 5, 'B2', 'u', 4, 1000.0d0, 1, 100
  write(u, fnopos) 0.0d0, ' ', '      ', 0.0d0, 0.5d0, 2005.0d0, 0.0d0, 6, 'B3', 'u', 1, 3100.0d0, 1, 60, &
       'S ', 4, 'B3', 'u', 2, 6, 'B3', 'u', 1
  write(u, fstr) 0.0d0, ' ', '      ', 0.0d0, 0.0d0, 999.999d0, 0.0d0, 0.0d0, 4, 'B3', 'u', 2, 900.0d0, 2, 99
  ! Tetrahedral labels without parity; overflowing fields print asterisks.
  write(u, fpos) 2999.9d0, '.', ' 0005c', 0.0d0, 12.5d0, 1.0d12, 2999.8d0, 123456789.0d0, 7, 'F2', ' ', 12, 4000.0d0, 10, 33, &
       'R ', 6, 'E ', ' ', 2, 7, 'F2', ' ', 12
  write(u, fstr) 1.0d-20, '+', ' 0005c', 1000.0d0, 0.0d0, 12345678.0d0, -1.0d-20, -5.0d0, 6, 'E ', ' ', 2, 1500.25d0, 11, 7

  write(u, '(A)') '# mix'
  write(u, fmix) ' ', '+', 1234.567891d0, 1234.580236d0, -12.345d0, 2.345d-21, 2.084d-21, 12.5d0, 'P ', &
       13, 'B2', 'u', 1, 12, 'B1', 'g', 3
  write(u, fpct) 2, 75, 1, 25
  write(u, fmix) 'M', ' ', 30000.5d0, 29999.25d0, 1250.0d0, 1.5d-120, 0.0d0, -100.0d0, 'R ', &
       6, 'E ', ' ', 2, 7, 'F2', ' ', 12
  write(u, fpct)
  do i = 1, 21
    pairs(2 * i - 1) = i
    pairs(2 * i) = 22 - i
  end do
  write(u, fpct) pairs

  write(u, '(A)') '# statistics'
  write(u, "(//,                      ' PARTIAL STATISTICS ')")
  write(u, fsub) 4, 1
  write(u, fhead)
  write(u, fstat) 3, 1, 0.0d0, 1, 12.34d0, -12.34d0, 12.34d0
  write(u, fstat) 5, 3, 0.0d0, 4, 2.005d0, -0.004d0, 6.5d0
  write(u, fsub) 123456, 12
  write(u, fhead)
  write(u, fstat) 120, 123456, 0.0d0, 123456, 1.0d9, -99999999.99d0, 0.0d0
  write(u, fglob)
  write(u, fhead)
  write(u, fstat) 3, 1, 0.0d0, 1, 12.34d0, -12.34d0, 12.34d0
  close(u)
end program
