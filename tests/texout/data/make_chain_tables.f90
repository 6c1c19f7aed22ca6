! Writes the LaTeX tables expected from texout on the frequency listing that nq_frq writes in the chain
! test (texout_chain_test.cpp), computed here from the levels and the observed positions of that test;
! the row order of every table is decided here by hand (see the comments), not computed.
!
!     gfortran -ffree-line-length-none make_chain_tables.f90 -o make_chain_tables && ./make_chain_tables
!
! Levels: lower polyad (J, species, parity, rank: energy) 0 A g 1: 0; 1 B1 u 1: 2; 2 A g 1: 6.
! Upper polyad 0 B2 u 1: 999; 1 B1 g 1: 1000; 1 B1 g 2: 1000.5; 3 A u 1: 1006.5.
! Assignments in order (lower -> upper, observed position in cm-1, selection flag):
!   1  0 A g 1 -> 1 B1g 1  1000.0012 +   calculated 1000.0
!   2  0 A g 1 -> 1 B1g 1  1000.0005 +   same assignment, smaller difference
!   3  1 B1u 1 -> 1 B1g 2   998.4990 +   calculated 998.5
!   4  2 A g 1 -> 1 B1g 1   994.0000 -   not selected: no row
!   5  1 B1u 1 -> 0 B2u 1   997.0003 +   calculated 997.0
!   6  1 B1u 1 -> 0 B2u 1   996.9997 +   same assignment, equal absolute difference
!   7  0 A g 1 -> 1 B1g 2  1000.5020 +   calculated 1000.5
!   8  2 A g 1 -> 3 A u 1  1000.4980 +   calculated 1000.5, equal to 7's
! Rows by calculated value, ties as the ascending insertion places them (a value not greater than the
! front goes to the front, any other after the last one not greater than it): 6, 5, 3, 2, 1, 7, 8.
! With best: 1 gives way to 2, 5 to 6 (the later of an equal pair): 6, 3, 2, 7, 8.
! The GHz tables come from the same run with the positions read in GHz (each position times b, written
! with F12.6 in the assignment file).
!
! The MHz table comes from a run on levels of a few cm-1, positions read in MHz (each position in cm-1
! times b, written with F12.6): lower 0 A g 1: 0; 1 B1 u 1: 0.4; upper 0 B2 u 1: 0.9; 1 B1 g 1: 1.0.
!   1  0 A g 1 -> 1 B1g 1  1.0000004 +   calculated 1.0
!   2  1 B1u 1 -> 1 B1g 1  0.5999998 +   calculated 0.6
!   3  1 B1u 1 -> 0 B2u 1  0.5       +   calculated 0.5
! Rows: 3, 2, 1.
!
! The intensity tables come from nq_abs on the levels of its merge test (upper J 1 A g: 400, 1000;
! lower J 0 A g: 0, 500; lower J 1 A g: 20), calculated strengths (upper rank, lower rank, lower J:
! strength) (1,1,0: 4e-3), (2,1,0: 2e-3), (2,2,0: 5e-4), (1,1,1: 2e-4), (2,1,1: 3e-3), cut-off 1e-4.
! Lines (position, its flag, intensity, its flag):
!   1  (1,1,0)  400.0015 +  4.2e-3 +    position and strength: 1.5, +5 %
!   2  (2,1,0) 1000.0010 +  1.9e-3 .    position only
!   3  (2,2,0)    0      .  4.75e-4 +   strength only: -5 %
!   4  (2,1,1)  980.0020 +  3.3e-3 +    position and strength: 2.0, +10 %
! The pair (1,1,1) has no line: listed without flags, no row. Rows by calculated position: 1, 3, 4, 2.
program make_chain_tables
  implicit none
  character(len=*), parameter :: ffrow = "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',I3,' & ',A,' & ',I3,' & ',I3,' & ',A,' & ',I3,'\\')"
  double precision, parameter :: bghz = 29.9792458d0, bmhz = 29979.2458d0
  double precision :: fexp(8), el(8), eu(8)
  integer :: jl(8), nl(8), ju(8), nu(8)
  character(len=6) :: cl(8), cu(8)
  integer, parameter :: all_rows(7) = (/6, 5, 3, 2, 1, 7, 8/), best_rows(5) = (/6, 3, 2, 7, 8/)

  call line(1, 1000.0012d0, 0, '$A  $g', 1, 0.0d0, 1, '$B_1$g', 1, 1000.0d0)
  call line(2, 1000.0005d0, 0, '$A  $g', 1, 0.0d0, 1, '$B_1$g', 1, 1000.0d0)
  call line(3, 998.4990d0, 1, '$B_1$u', 1, 2.0d0, 1, '$B_1$g', 2, 1000.5d0)
  call line(4, 994.0d0, 2, '$A  $g', 1, 6.0d0, 1, '$B_1$g', 1, 1000.0d0)
  call line(5, 997.0003d0, 1, '$B_1$u', 1, 2.0d0, 0, '$B_2$u', 1, 999.0d0)
  call line(6, 996.9997d0, 1, '$B_1$u', 1, 2.0d0, 0, '$B_2$u', 1, 999.0d0)
  call line(7, 1000.5020d0, 0, '$A  $g', 1, 0.0d0, 1, '$B_1$g', 2, 1000.5d0)
  call line(8, 1000.4980d0, 2, '$A  $g', 1, 6.0d0, 3, '$A  $u', 1, 1006.5d0)

  call table('chain.tex', all_rows, 7, 50, 1.0d0, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call table('chain_lpp1.tex', all_rows, 7, 1, 1.0d0, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call table('chain_lpp2.tex', all_rows, 7, 2, 1.0d0, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call table('chain_best.tex', best_rows, 5, 50, 1.0d0, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$')
  call table('chain_ghz.tex', all_rows, 7, 50, bghz, 'GHz', 'MHz')

  call line(1, 1.0000004d0, 0, '$A  $g', 1, 0.0d0, 1, '$B_1$g', 1, 1.0d0)
  call line(2, 0.5999998d0, 1, '$B_1$u', 1, 0.4d0, 1, '$B_1$g', 1, 1.0d0)
  call line(3, 0.5d0, 1, '$B_1$u', 1, 0.4d0, 0, '$B_2$u', 1, 0.9d0)
  call table('chain_mhz.tex', (/3, 2, 1/), 3, 50, bmhz, 'MHz', 'kHz')

  call intensity_table('chain_int.tex', 50, 'cm$^{-2}$atm$^{-1}$')
  call intensity_table('chain_int_lpp2.tex', 2, 'cm$^{-2}$atm$^{-1}$')
  call intensity_table('chain_int_iau.tex', 50, 'a.u.')

contains

  subroutine line(k, f, j1, c1, n1, e1, j2, c2, n2, e2)
    integer, intent(in) :: k, j1, n1, j2, n2
    double precision, intent(in) :: f, e1, e2
    character(len=6), intent(in) :: c1, c2
    fexp(k) = f
    jl(k) = j1
    cl(k) = c1
    nl(k) = n1
    el(k) = e1
    ju(k) = j2
    cu(k) = c2
    nu(k) = n2
    eu(k) = e2
  end subroutine

  subroutine table_head(u, first, flab, dlab, ilab)
    integer, intent(in) :: u
    logical, intent(in) :: first
    character(len=*), intent(in) :: flab, dlab
    character(len=*), intent(in), optional :: ilab
    if (.not. first) write(u, '(A)') '\newpage'
    if (present(ilab)) then
      write(u, '(A)') '\begin{tabular}{ccrllrrlrrlr}'
    else
      write(u, '(A)') '\begin{tabular}{ccrrlrrlr}'
    end if
    write(u, '(A)') '\hline'
    write(u, '(A)') '$\tilde{\nu}_e$/' // flab // ' &'
    write(u, '(A)') '$\tilde{\nu}_c$/' // flab // ' &'
    write(u, '(A)') '$\tilde{\nu}_e-\tilde{\nu}_c$/' // dlab // ' &'
    if (present(ilab)) then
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

  ! The rows of the assignments `rows`, in that order, `lpp` to a table; positions in the unit of factor b
  ! (the observed one as the assignment file holds it), differences in its thousandths.
  subroutine table(name, rows, n, lpp, b, flab, dlab)
    character(len=*), intent(in) :: name, flab, dlab
    integer, intent(in) :: n, rows(n), lpp
    double precision, intent(in) :: b
    integer, parameter :: u = 11
    character(len=12) :: t
    double precision :: f, calc
    integer :: i, c, k
    open(u, file=name, status='replace')
    c = 0
    do i = 1, n
      if (c == 0) call table_head(u, i == 1, flab, dlab)
      k = rows(i)
      write(t, '(F12.6)') fexp(k) * b
      read(t, '(F12.6)') f
      calc = eu(k) - el(k)
      write(u, ffrow) f, calc * b, (f / b - calc) * b * 1000.0d0, jl(k), cl(k), nl(k), ju(k), cu(k), nu(k)
      c = c + 1
      if (c == lpp) then
        call table_end(u)
        c = 0
      end if
    end do
    if (c /= 0) call table_end(u)
    close(u)
  end subroutine

  ! Rows 1, 3, 4, 2 of the intensity lines, `lpp` to a table; the intensity cells as texout writes them.
  subroutine intensity_table(name, lpp, ilab)
    character(len=*), intent(in) :: name, ilab
    integer, intent(in) :: lpp
    integer, parameter :: u = 11
    character(len=*), parameter :: fboth = "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',A,' & ',A,' & $',F10.3,'$ & ',I3," // &
         "' & ',A,' & ',I3,' & ',I3,' & ',A,' & ',I3,'\\')"
    character(len=*), parameter :: fpos = "(F13.6,' & ',F13.6,' & $',F11.3,'$ & ',13X,' & ',A,' & ',10X,' & ',I3," // &
         "' & ',A,' & ',I3,' & ',I3,' & ',A,' & ',I3,'\\')"
    character(len=*), parameter :: fint = "(13X,' & ',F13.6,' & ',11X,' & ',A,' & ',A,' & $',F10.3,'$ & ',I3," // &
         "' & ',A,' & ',I3,' & ',I3,' & ',A,' & ',I3,'\\')"
    integer :: i, c
    open(u, file=name, status='replace')
    c = 0
    do i = 1, 4
      if (c == 0) call table_head(u, i == 1, 'cm$^{-1}$', '10$^{-3}$cm$^{-1}$', ilab)
      select case (i)
      case (1)
        write(u, fboth) 400.0015d0, 400.0d0, (400.0015d0 - 400.0d0) * 1000.0d0, '   0.4200$\times 10^{  -2}$', &
             '   0.4000$\times 10^{  -2}$', 5.0d0, 0, '$A  $g', 1, 1, '$A  $g', 1
      case (2)
        write(u, fint) 500.0d0, '   0.4750$\times 10^{  -3}$', '   0.5000$\times 10^{  -3}$', -5.0d0, &
             0, '$A  $g', 2, 1, '$A  $g', 2
      case (3)
        write(u, fboth) 980.002d0, 980.0d0, (980.002d0 - 980.0d0) * 1000.0d0, '   0.3300$\times 10^{  -2}$', &
             '   0.3000$\times 10^{  -2}$', 10.0d0, 1, '$A  $g', 1, 1, '$A  $g', 2
      case (4)
        write(u, fpos) 1000.001d0, 1000.0d0, (1000.001d0 - 1000.0d0) * 1000.0d0, '   0.2000$\times 10^{  -2}$', &
             0, '$A  $g', 1, 1, '$A  $g', 2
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
