! Head of the ground-band dipole model file (title to order line) as gfortran writes it under the
! same formats; reference for muform's output. Regenerate with
!   gfortran -ffree-line-length-none head_reference.f90 -o head && ./head > MD_P0mP0_D1.head_gfortran
program head
  character(len=32) :: fdate = 'TITLE STAMP FOR MUFORM TESTS    '
  integer :: i
  write(*,"('  EFFECTIVE ROVIBRATIONAL DIPOLE MOMENT :',/,' VIBRATIONAL REDUCED MATRIX ELEMENTS (RME)',/)")
  write(*,'(A)') fdate
  write(*,"(/,' POLYAD ',I2,'  MINUS POLYAD ',I2,/)") 0, 0
  write(*,"(' UPPER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')") 1, 0,0,0,0,0,0
  write(*,"(' LOWER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')") 1, 0,0,0,0,0,0
  do i = 1, 2
    if (i == 1) write(*,"(/,I4,' VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :',/)") 2
    if (i == 2) write(*,"(/,I4,' VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :',/)") 2
    write(*,100) 1, 0,0,'S+ ',0,0,'S+ ',0,0,'S+ ',0,0,'S+ ',0,0,'S+ ','S+ ',0,0,'S+ ','S+ ',1,1,'P    ',0.5,0.5,"S'   ","S'   ","S'   "
    write(*,100) 2, 0,0,'S+ ',0,0,'S+ ',0,0,'S+ ',0,0,'S+ ',0,0,'S+ ','S+ ',0,0,'S+ ','S+ ',1,1,'P    ',0.5,0.5,"S'   ","P'   ","P'   "
  end do
  write(*,"(/,' DIPOLE MOMENT DEVELOPMENT ORDER :  ',(9I2))") 1
100 format(I6,'  |[[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,'*[',I2,'(',I2,',',A5,')*',F3.1,'(',F3.1,',',A5,')]',A5,']',A5,' >')
end program
