! Writes the prediction listings of the texout tests, line by line in the layouts of the frequency and
! intensity listings, and the LaTeX tables expected from them; the row order of every table is decided
! here by hand (see the comments), not computed.
!
!     gfortran -ffree-line-length-none make_listings.f90 -o make_listings && ./make_listings
program make_listings
  implicit none
  character(len=*), parameter :: fpos = "(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X," // &
       "2(I3,1X,2A,I3,1X))"
  character(len=*), parameter :: fnopos = "(F13.6,2X,2A,2F7.3,11X,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',2X,A,1X," // &
       "2(I3,1X,2A,I3,1X))"
  character(len=*), parameter :: fstr = "(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4,1X,2A,I3,F13.6,I3,I4,'%')"
  character(len=*), parameter :: ffrow = "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',I3,' & ',A,' & ',I3,' & ',I3,' & ',A,' & ',I3,'\\')"

  ! Frequency listing, lines in order (F: observed, G: flag, D: difference, C: calculated; lower level;
  ! upper level):
  !   1 1000.5 + D 0.0     C 1000.5      1 A1 1  -> 2 A1 1
  !   2 1002.0 (not selected: no row)
  !   3 1001.0 + D 2.0     C 1000.998    2 E  1  -> 3 E  2
  !   4 1001.0005 + D 1.5  C 1000.999    same assignment as 3, smaller difference
  !   5 1000.6 + D 100.0   C 1000.5      1 B1g 2 -> 2 B1u 3   (calculated value equal to line 1's)
  !   6 1003.0 + D -3.0    C 1003.003    3 A2 1  -> 4 A2 1
  !   7 1003.001 + D 3.0   C 1002.998    same assignment as 6, equal absolute difference
  ! Rows by calculated value: 5 (equal to 1, the later entry first), 1, 3, 4, 7, 6.
  ! With best: 3 gives way to 4, 6 to 7 (the later of an equal pair): rows 5, 1, 4, 7.
  call frequency_listing('freq.lst', .true.)
  call frequency_listing('freq_intra.lst', .false.)
  call frequency_table('freq.tex', (/5, 1, 3, 4, 7, 6/), 6, 50, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call frequency_table('freq_lpp1.tex', (/5, 1, 3, 4, 7, 6/), 6, 1, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call frequency_table('freq_lpp2.tex', (/5, 1, 3, 4, 7, 6/), 6, 2, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call frequency_table('freq_lpp3.tex', (/5, 1, 3, 4, 7, 6/), 6, 3, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call frequency_table('freq_mhz_lpp2.tex', (/5, 1, 3, 4, 7, 6/), 6, 2, 'MHz', 'kHz')
  call frequency_table('freq_best.tex', (/5, 1, 4, 7/), 4, 50, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call frequency_table('freq_mhz.tex', (/5, 1, 3, 4, 7, 6/), 6, 50, 'MHz', 'kHz')
  call frequency_table('freq_ghz.tex', (/5, 1, 3, 4, 7, 6/), 6, 50, 'GHz', 'MHz')

  ! Intensity listing, transitions in order (position flag / intensity flag):
  !   a  + / +   2000.1, C 2000.0995, S 1.5E-21, C 1.4E-21, 2.5 %      1 A1 1 -> 2 A1 1
  !   b  + / .   2001.0, C 2001.5, S not selected, C 2.0E-22            1 A2 1 -> 2 A2 1
  !   c  . / +   no position, C 1999.0, S 1.5E-120, C 123.4, 50 %       0 A1 1 -> 1 E  1
  !   d  . / .   not selected at all: no row
  !   e  + / .   no position and no observed intensity, C 2005.0: stored, no row
  ! Rows by calculated value: c, a, b.
  call intensity_listing('int.lst')
  call intensity_table('int.tex', 50, 'cm$^{-2}$atm$^{-1}$')
  call intensity_table('int_iau.tex', 50, 'a.u.')
  call intensity_table('int_lpp1.tex', 1, 'cm$^{-2}$atm$^{-1}$')

contains

  ! Empty line, sections A (two operators) and B (one operator), upper sublevels (two), the percentage
  ! count, the lower sublevels when asked, the empty line and the operator counts.
  subroutine head(u, lower)
    integer, intent(in) :: u
    logical, intent(in) :: lower
    write(u, '(A)') ''
    write(u, '(A)') ' HAMILTONIAN PARAMETERS OF THE TEST'
    write(u, '(A)') ' 1.0 1.0 0.5 5.0 5.0 2.5'
    write(u, '(A)') ' header three'
    write(u, '(A)') ' 1000. 2000. 3000.'
    write(u, '(I4,A)') 2, ' 0.001 2'
    write(u, '(A)') ' header six'
    write(u, '(A)') ' header seven'
    write(u, '(A,E18.11,E14.7)') '   1 R0(0,0A1) 0000000000000000 0000000000000000   Hmn 1   ', 5.25d0, 1.0d-6
    write(u, '(A,E18.11,E14.7)') '   2 R2(0,0A1) 0000000000000000 0000000000000000   Hmn 1   ', -1.5d-5, 2.0d-9
    write(u, '(A)') ''
    write(u, '(A)') ' TRANSITION PARAMETERS'
    write(u, '(A)') ' b'
    write(u, '(A)') ' c'
    write(u, '(A)') ' d'
    write(u, '(I4,A)') 1, ' transition operators'
    write(u, '(A)') ' f'
    write(u, '(A)') ' g'
    write(u, '(A,E18.11,E14.7)') '   1 R0(0,0A1) 0000000000000000 0000000000000000   Tmn 1   ', 0.1d0, 0.0d0
    write(u, '(A)') ''
    write(u, "(I4,' UPPER VIBRATIONAL SUBLEVEL(S)')") 2
    write(u, '(A)') '    1   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 1; 0; 0; 0) A1'
    write(u, '(A)') '    2   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0) E'
    write(u, "(I4,' GREATER VIBRATIONAL PERCENTAGE(S)',/)") 1
    if (lower) then
      write(u, "(I4,' LOWER VIBRATIONAL SUBLEVEL(S)')") 1
      write(u, '(A)') '    1   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 0; 0; 0) A1'
    end if
    write(u, '(A)') ''
    write(u, "('     UPPER LEVEL : ',I3,' OPERATORS',6X,'LOWER LEVEL : ',I3,' OPERATORS')") 2, 2
  end subroutine

  subroutine frequency_listing(name, lower)
    character(len=*), intent(in) :: name
    logical, intent(in) :: lower
    integer, parameter :: u = 10
    open(u, file=name, status='replace')
    call head(u, lower)
    write(u, '(A)') 'texout test stamp               '
    write(u, '(A)') ''
    write(u, "('* POSITION :')")
    write(u, "('      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      ',   'FCAL      SDCAL  ( J C    N      E  )SUP         ....',   ' ASSIGNMENT  ....')")
    write(u, '(A)') ''
    write(u, fpos) 1000.5d0, '+', ' 0001a', 1.0d0, 0.5d0, 0.0d0, 1000.5d0, 0.0d0, 2, 'A1', ' ', 1, 1020.5d0, 1, 90, &
         'R ', 1, 'A1', ' ', 1, 2, 'A1', ' ', 1
    write(u, fpos) 1002.0d0, ' ', ' 0002a', 0.0d0, 0.5d0, 7.0d0, 1001.993d0, 0.0d0, 2, 'A2', ' ', 1, 1020.6d0, 1, 90, &
         'R ', 1, 'A2', ' ', 1, 2, 'A2', ' ', 1
    write(u, fpos) 1001.0d0, '+', ' 0003a', 1.0d0, 0.5d0, 2.0d0, 1000.998d0, 0.0d0, 3, 'E ', ' ', 2, 1030.0d0, 2, 60, &
         'R ', 2, 'E ', ' ', 1, 3, 'E ', ' ', 2
    write(u, fpos) 1001.0005d0, '+', ' 0004a', 1.0d0, 0.5d0, 1.5d0, 1000.999d0, 0.0d0, 3, 'E ', ' ', 2, 1030.0d0, 2, 60, &
         'R ', 2, 'E ', ' ', 1, 3, 'E ', ' ', 2
    write(u, fpos) 1000.6d0, '+', ' 0005a', 1.0d0, 0.5d0, 100.0d0, 1000.5d0, 0.0d0, 2, 'B1', 'u', 3, 1021.0d0, 1, 55, &
         'R ', 1, 'B1', 'g', 2, 2, 'B1', 'u', 3
    write(u, fpos) 1003.0d0, '+', ' 0006a', 1.0d0, 0.5d0, -3.0d0, 1003.003d0, 0.0d0, 4, 'A2', ' ', 1, 1040.0d0, 1, 99, &
         'R ', 3, 'A2', ' ', 1, 4, 'A2', ' ', 1
    write(u, fpos) 1003.001d0, '+', ' 0007a', 1.0d0, 0.5d0, 3.0d0, 1002.998d0, 0.0d0, 4, 'A2', ' ', 1, 1040.0d0, 1, 99, &
         'R ', 3, 'A2', ' ', 1, 4, 'A2', ' ', 1
    close(u)
  end subroutine

  subroutine intensity_listing(name)
    character(len=*), intent(in) :: name
    integer, parameter :: u = 10
    open(u, file=name, status='replace')
    call head(u, .true.)
    write(u, "(18X,I3,' TRANSITION OPERATORS',//)") 1
    write(u, '(A)') 'texout test stamp               '
    write(u, '(A)') ''
    write(u, "('* POSITION :')")
    write(u, "('      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      ',   'FCAL      SDCAL  ( J C    N      E  )SUP         ....',   ' ASSIGNMENT  ....')")
    write(u, "('* STRENGTH :')")
    write(u, "('      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      ',   'SCAL     %SDCAL  ( J C    N      E  )INF')")
    write(u, '(A)') ''
    ! a
    write(u, fpos) 2000.1d0, '+', ' 0001a', 1.0d0, 0.5d0, 0.5d0, 2000.0995d0, 0.0d0, 2, 'A1', ' ', 1, 2020.0d0, 1, 90, &
         'R ', 1, 'A1', ' ', 1, 2, 'A1', ' ', 1
    write(u, fstr) 1.5d-21, '+', ' 0001a', 3.0d0, 0.0d0, 2.5d0, 1.4d-21, 0.0d0, 1, 'A1', ' ', 1, 10.0d0, 1, 100
    ! b
    write(u, fpos) 2001.0d0, '+', ' 0002a', 1.0d0, 0.5d0, -500.0d0, 2001.5d0, 0.0d0, 2, 'A2', ' ', 1, 2021.0d0, 1, 90, &
         'R ', 1, 'A2', ' ', 1, 2, 'A2', ' ', 1
    write(u, fstr) 3.0d-22, ' ', ' 0002a', 0.0d0, 0.0d0, 50.0d0, 2.0d-22, 0.0d0, 1, 'A2', ' ', 1, 10.5d0, 1, 100
    ! c
    write(u, fnopos) 0.0d0, ' ', ' 0003a', 0.0d0, 0.5d0, 1999.0d0, 0.0d0, 1, 'E ', ' ', 1, 2010.0d0, 2, 80, &
         'R ', 0, 'A1', ' ', 1, 1, 'E ', ' ', 1
    write(u, fstr) 1.5d-120, '+', ' 0003a', 3.0d0, 0.0d0, 50.0d0, 123.4d0, 0.0d0, 0, 'A1', ' ', 1, 0.0d0, 1, 100
    ! d
    write(u, fpos) 2002.0d0, ' ', ' 0004a', 0.0d0, 0.5d0, 1.0d0, 2002.0d0, 0.0d0, 3, 'A1', ' ', 1, 2030.0d0, 1, 90, &
         'R ', 2, 'A1', ' ', 1, 3, 'A1', ' ', 1
    write(u, fstr) 4.0d-22, ' ', ' 0004a', 0.0d0, 0.0d0, 1.0d0, 4.0d-22, 0.0d0, 2, 'A1', ' ', 1, 30.0d0, 1, 100
    ! e
    write(u, fnopos) 0.0d0, '+', ' 0005a', 0.0d0, 0.5d0, 2005.0d0, 0.0d0, 3, 'A2', ' ', 1, 2040.0d0, 1, 90, &
         'R ', 2, 'A2', ' ', 1, 3, 'A2', ' ', 1
    write(u, fstr) 0.0d0, ' ', ' 0005a', 0.0d0, 0.0d0, -100.0d0, 5.0d-22, 0.0d0, 2, 'A2', ' ', 1, 31.0d0, 1, 100
    close(u)
  end subroutine

  subroutine table_head(u, first, intensity, flab, dlab, ilab)
    integer, intent(in) :: u
    logical, intent(in) :: first, intensity
    character(len=*), intent(in) :: flab, dlab, ilab
    if (.not. first) write(u, '(A)') '\newpage'
    if (intensity) then
      write(u, '(A)') '\begin{tabular}{ccrllrrlrrlr}'
    else
      write(u, '(A)') '\begin{tabular}{ccrrlrrlr}'
    end if
    write(u, '(A)') '\hline'
    write(u, '(A)') '$\tilde{\nu}_e$/' // flab // ' &'
    write(u, '(A)') '$\tilde{\nu}_c$/' // flab // ' &'
    write(u, '(A)') '$\tilde{\nu}_e-\tilde{\nu}_c$/' // dlab // ' &'
    if (intensity) then
      write(u, '(A)') '$I_e/$' // ilab // ' &'
      write(u, '(A)') '$I_c/$' // ilab // ' &'
      write(u, '(A)') '$I_e-I_c/\%$ &'
    end if
    write(u, '(A)') "$J''$        &"
    write(u, '(A)') "$C''$        &"
    write(u, '(A)') "$\alpha''$   &"
    write(u, '(A)') "$J'$         &"
    write(u, '(A)') "$C'$         &"
    write(u, '(A)') "$\alpha'$     \\"
    write(u, '(A)') '\hline'
  end subroutine

  subroutine table_end(u)
    integer, intent(in) :: u
    write(u, '(A)') '\hline'
    write(u, '(A)') '\end{tabular}'
  end subroutine

  ! The frequency rows of the listing lines `rows`, in that order, `lpp` to a table.
  subroutine frequency_table(name, rows, n, lpp, flab, dlab)
    character(len=*), intent(in) :: name, flab, dlab
    integer, intent(in) :: n, rows(n), lpp
    integer, parameter :: u = 11
    integer :: i, c
    open(u, file=name, status='replace')
    c = 0
    do i = 1, n
      if (c == 0) call table_head(u, i == 1, .false., flab, dlab, '')
      select case (rows(i))
      case (1)
        write(u, ffrow) 1000.5d0, 1000.5d0, 0.0d0, 1, '$A_1$ ', 1, 2, '$A_1$ ', 1
      case (3)
        write(u, ffrow) 1001.0d0, 1000.998d0, 2.0d0, 2, '$E  $ ', 1, 3, '$E  $ ', 2
      case (4)
        write(u, ffrow) 1001.0005d0, 1000.999d0, 1.5d0, 2, '$E  $ ', 1, 3, '$E  $ ', 2
      case (5)
        write(u, ffrow) 1000.6d0, 1000.5d0, 100.0d0, 1, '$B_1$g', 2, 2, '$B_1$u', 3
      case (6)
        write(u, ffrow) 1003.0d0, 1003.003d0, -3.0d0, 3, '$A_2$ ', 1, 4, '$A_2$ ', 1
      case (7)
        write(u, ffrow) 1003.001d0, 1002.998d0, 3.0d0, 3, '$A_2$ ', 1, 4, '$A_2$ ', 1
      end select
      c = c + 1
      if (c == lpp) then
        call table_end(u)
        c = 0
      end if
    end do
    if (c /= 0) call table_end(u)
    close(u)
  end subroutine

  ! Rows c, a, b of the intensity listing.
  subroutine intensity_table(name, lpp, ilab)
    character(len=*), intent(in) :: name, ilab
    integer, intent(in) :: lpp
    integer, parameter :: u = 11
    integer :: i, c
    open(u, file=name, status='replace')
    c = 0
    do i = 1, 3
      if (c == 0) call table_head(u, i == 1, .true., 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$', ilab)
      select case (i)
      case (1)
        write(u, "(13X,' & ',F13.6,' & ',11X,' & ',A,' & ',A,' & $',F10.3,'$ & ',I3,' & ',A,' & ',I3,' & ',I3,' & ',A," // &
             "' & ',I3,'\\')") 1999.0d0, '   0.1500$\times 10^{-119}$', '   0.1234$\times 10^{   3}$', 50.0d0, &
             0, '$A_1$ ', 1, 1, '$E  $ ', 1
      case (2)
        write(u, "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',A,' & ',A,' & $',F10.3,'$ & ',I3,' & ',A,' & ',I3,' & ',I3," // &
             "' & ',A,' & ',I3,'\\')") 2000.1d0, 2000.0995d0, 0.5d0, '   0.1500$\times 10^{ -20}$', &
             '   0.1400$\times 10^{ -20}$', 2.5d0, 1, '$A_1$ ', 1, 2, '$A_1$ ', 1
      case (3)
        write(u, "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',13X,' & ',A,' & ',10X,' & ',I3,' & ',A,' & ',I3,' & ',I3," // &
             "' & ',A,' & ',I3,'\\')") 2001.0d0, 2001.5d0, -500.0d0, '   0.2000$\times 10^{ -21}$', &
             1, '$A_2$ ', 1, 2, '$A_2$ ', 1
      end select
      c = c + 1
      if (c == lpp) then
        call table_end(u)
        c = 0
      end if
    end do
    if (c /= 0) call table_end(u)
    close(u)
  end subroutine

end program
