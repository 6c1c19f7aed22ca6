! Writes the reference tables of the format library tests, using gfortran's own formatted I/O:
!   format_table.txt  output cases:  FORMAT <tab> [EXPECTED] <tab> KINDS <tab> VALUE <tab> VALUE ...
!   input_table.txt   input cases:   FORMAT <tab> [RECORDS] <tab> KINDS <tab> STATUS <tab> VALUE ...
! EXPECTED and RECORDS join the records with the two characters \n. KINDS has one letter per item:
! I integer, K 64-bit integer, R real(8), A text, L logical (input: A<len> for a text of that length).
! Reals are written with 18 significant digits, which read back to the same double. FORMAT * is a
! list-directed transfer. STATUS is OK, ERR or END; values are the targets after the read (targets
! start as -999, -999.0 and 'z' repeated, so that null values show). Texts are written between [ ].
! Run in a scratch directory: it writes case.tmp there.
module gen
  implicit none
  character, parameter :: tab = achar(9)
  integer, parameter :: otab = 21, itab = 22
contains
  function rtxt(x) result(s)
    real(8), intent(in) :: x
    character(len=:), allocatable :: s
    character(40) :: b
    write(b, '(ES26.17E3)') x
    s = trim(adjustl(b))
  end function
  function itxt(i) result(s)
    integer(8), intent(in) :: i
    character(len=:), allocatable :: s
    character(30) :: b
    write(b, '(I0)') i
    s = trim(b)
  end function

  subroutine open_case()
    open(20, file='case.tmp', status='replace', action='write')
  end subroutine

  ! Appends one output row: the bytes of case.tmp, records joined by \n.
  subroutine emit(fmt, kinds, vals)
    character(*), intent(in) :: fmt, kinds, vals
    character(len=:), allocatable :: buf, out
    integer :: n, k
    close(20)
    open(30, file='case.tmp', access='stream', form='unformatted', status='old')
    inquire(30, size=n)
    allocate(character(len=n) :: buf)
    if (n > 0) read(30) buf
    close(30)
    if (n > 0) then
      if (buf(n:n) == achar(10)) n = n - 1
    end if
    out = ''
    do k = 1, n
      if (buf(k:k) == achar(10)) then
        out = out // '\n'
      else
        out = out // buf(k:k)
      end if
    end do
    write(otab, '(A)') fmt // tab // '[' // out // ']' // tab // kinds // vals
  end subroutine

  subroutine r1(fmt, x)
    character(*), intent(in) :: fmt
    real(8), intent(in) :: x
    call open_case()
    if (fmt == '*') then
      write(20, *) x
    else
      write(20, fmt) x
    end if
    call emit(fmt, 'R', tab // rtxt(x))
  end subroutine
  subroutine rv(fmt, xs)
    character(*), intent(in) :: fmt
    real(8), intent(in) :: xs(:)
    character(len=:), allocatable :: k, v
    integer :: j
    call open_case()
    if (fmt == '*') then
      write(20, *) xs
    else
      write(20, fmt) xs
    end if
    k = ''
    v = ''
    do j = 1, size(xs)
      k = k // 'R'
      v = v // tab // rtxt(xs(j))
    end do
    call emit(fmt, k, v)
  end subroutine
  subroutine i1(fmt, i)
    character(*), intent(in) :: fmt
    integer, intent(in) :: i
    call open_case()
    if (fmt == '*') then
      write(20, *) i
    else
      write(20, fmt) i
    end if
    call emit(fmt, 'I', tab // itxt(int(i, 8)))
  end subroutine
  subroutine k1(fmt, i)
    character(*), intent(in) :: fmt
    integer(8), intent(in) :: i
    call open_case()
    if (fmt == '*') then
      write(20, *) i
    else
      write(20, fmt) i
    end if
    call emit(fmt, 'K', tab // itxt(i))
  end subroutine
  subroutine iv(fmt, is)
    character(*), intent(in) :: fmt
    integer, intent(in) :: is(:)
    character(len=:), allocatable :: k, v
    integer :: j
    call open_case()
    if (fmt == '*') then
      write(20, *) is
    else
      write(20, fmt) is
    end if
    k = ''
    v = ''
    do j = 1, size(is)
      k = k // 'I'
      v = v // tab // itxt(int(is(j), 8))
    end do
    call emit(fmt, k, v)
  end subroutine
  subroutine a1(fmt, s)
    character(*), intent(in) :: fmt, s
    call open_case()
    if (fmt == '*') then
      write(20, *) s
    else
      write(20, fmt) s
    end if
    call emit(fmt, 'A', tab // '[' // s // ']')
  end subroutine
  subroutine l1(fmt, b)
    character(*), intent(in) :: fmt
    logical, intent(in) :: b
    call open_case()
    if (fmt == '*') then
      write(20, *) b
    else
      write(20, fmt) b
    end if
    call emit(fmt, 'L', tab // merge('T', 'F', b))
  end subroutine
  subroutine n0(fmt)
    character(*), intent(in) :: fmt
    call open_case()
    if (fmt == '*') then
      write(20, *)
    else
      write(20, fmt)
    end if
    call emit(fmt, '', '')
  end subroutine
  ! integer, text, real
  subroutine iar(fmt, i, s, x)
    character(*), intent(in) :: fmt, s
    integer, intent(in) :: i
    real(8), intent(in) :: x
    call open_case()
    if (fmt == '*') then
      write(20, *) i, s, x
    else
      write(20, fmt) i, s, x
    end if
    call emit(fmt, 'IAR', tab // itxt(int(i, 8)) // tab // '[' // s // ']' // tab // rtxt(x))
  end subroutine
  ! text, real, text, logical, integer
  subroutine arali(fmt, s, x, t, b, i)
    character(*), intent(in) :: fmt, s, t
    real(8), intent(in) :: x
    logical, intent(in) :: b
    integer, intent(in) :: i
    call open_case()
    if (fmt == '*') then
      write(20, *) s, x, t, b, i
    else
      write(20, fmt) s, x, t, b, i
    end if
    call emit(fmt, 'ARALI', tab // '[' // s // ']' // tab // rtxt(x) // tab // '[' // t // ']' // tab // merge('T', 'F', b) // &
              tab // itxt(int(i, 8)))
  end subroutine
  ! integer, real, integer, real, ...
  subroutine irv(fmt, is, xs)
    character(*), intent(in) :: fmt
    integer, intent(in) :: is(:)
    real(8), intent(in) :: xs(:)
    character(len=:), allocatable :: k, v
    integer :: j
    call open_case()
    write(20, fmt) (is(j), xs(j), j = 1, size(is))
    k = ''
    v = ''
    do j = 1, size(is)
      k = k // 'IR'
      v = v // tab // itxt(int(is(j), 8)) // tab // rtxt(xs(j))
    end do
    call emit(fmt, k, v)
  end subroutine

  ! ----- input -----
  subroutine put_records(recs)
    character(*), intent(in) :: recs   ! records separated by '|'
    integer :: a, b
    open(20, file='case.tmp', status='replace', action='write')
    a = 1
    if (len(recs) == 0) then
      close(20)
      return
    end if
    do
      b = index(recs(a:), '|')
      if (b == 0) then
        write(20, '(A)') recs(a:)
        exit
      end if
      write(20, '(A)') recs(a:a + b - 2)
      a = a + b
    end do
    close(20)
  end subroutine
  function joined(recs) result(s)
    character(*), intent(in) :: recs
    character(len=:), allocatable :: s
    integer :: k
    s = ''
    do k = 1, len(recs)
      if (recs(k:k) == '|') then
        s = s // '\n'
      else
        s = s // recs(k:k)
      end if
    end do
  end function
  function status(ios) result(s)
    integer, intent(in) :: ios
    character(len=:), allocatable :: s
    if (ios == 0) then
      s = 'OK'
    else if (ios < 0) then
      s = 'END'
    else
      s = 'ERR'
    end if
  end function

  ! n integers
  subroutine in_i(fmt, recs, n)
    character(*), intent(in) :: fmt, recs
    integer, intent(in) :: n
    integer :: v(n), ios, j
    character(len=:), allocatable :: k, out
    v = -999
    call put_records(recs)
    open(20, file='case.tmp', status='old', action='read')
    if (fmt == '*') then
      read(20, *, iostat=ios) v
    else
      read(20, fmt, iostat=ios) v
    end if
    close(20)
    k = ''
    out = ''
    do j = 1, n
      k = k // 'I'
      out = out // tab // itxt(int(v(j), 8))
    end do
    write(itab, '(A)') fmt // tab // '[' // joined(recs) // ']' // tab // k // tab // status(ios) // out
  end subroutine
  ! n 64-bit integers
  subroutine in_k(fmt, recs, n)
    character(*), intent(in) :: fmt, recs
    integer, intent(in) :: n
    integer(8) :: v(n)
    integer :: ios, j
    character(len=:), allocatable :: k, out
    v = -999
    call put_records(recs)
    open(20, file='case.tmp', status='old', action='read')
    if (fmt == '*') then
      read(20, *, iostat=ios) v
    else
      read(20, fmt, iostat=ios) v
    end if
    close(20)
    k = ''
    out = ''
    do j = 1, n
      k = k // 'K'
      out = out // tab // itxt(v(j))
    end do
    write(itab, '(A)') fmt // tab // '[' // joined(recs) // ']' // tab // k // tab // status(ios) // out
  end subroutine
  ! n reals
  subroutine in_r(fmt, recs, n)
    character(*), intent(in) :: fmt, recs
    integer, intent(in) :: n
    real(8) :: v(n)
    integer :: ios, j
    character(len=:), allocatable :: k, out
    v = -999
    call put_records(recs)
    open(20, file='case.tmp', status='old', action='read')
    if (fmt == '*') then
      read(20, *, iostat=ios) v
    else
      read(20, fmt, iostat=ios) v
    end if
    close(20)
    k = ''
    out = ''
    do j = 1, n
      k = k // 'R'
      out = out // tab // rtxt(v(j))
    end do
    write(itab, '(A)') fmt // tab // '[' // joined(recs) // ']' // tab // k // tab // status(ios) // out
  end subroutine
  ! one text of length n
  subroutine in_a(fmt, recs, n)
    character(*), intent(in) :: fmt, recs
    integer, intent(in) :: n
    character(len=:), allocatable :: s
    integer :: ios
    character(8) :: kn
    allocate(character(len=n) :: s)
    s = repeat('z', n)
    call put_records(recs)
    open(20, file='case.tmp', status='old', action='read')
    if (fmt == '*') then
      read(20, *, iostat=ios) s
    else
      read(20, fmt, iostat=ios) s
    end if
    close(20)
    write(kn, '(I0)') n
    write(itab, '(A)') fmt // tab // '[' // joined(recs) // ']' // tab // 'A' // trim(kn) // tab // &
                       status(ios) // tab // '[' // s // ']'
  end subroutine
  ! integer, text of length n, real
  subroutine in_iar(fmt, recs, n)
    character(*), intent(in) :: fmt, recs
    integer, intent(in) :: n
    character(len=:), allocatable :: s
    integer :: ios, i
    real(8) :: x
    character(8) :: kn
    allocate(character(len=n) :: s)
    s = repeat('z', n)
    i = -999
    x = -999
    call put_records(recs)
    open(20, file='case.tmp', status='old', action='read')
    if (fmt == '*') then
      read(20, *, iostat=ios) i, s, x
    else
      read(20, fmt, iostat=ios) i, s, x
    end if
    close(20)
    write(kn, '(I0)') n
    write(itab, '(A)') fmt // tab // '[' // joined(recs) // ']' // tab // 'IA' // trim(kn) // 'R' // tab // &
                       status(ios) // tab // itxt(int(i, 8)) // tab // '[' // s // ']' // tab // rtxt(x)
  end subroutine
end module gen

program gen_format_table
  use gen
  implicit none
  real(8) :: inf, nan, zero, tiny_sub
  integer :: j
  zero = 0
  inf = huge(zero)
  inf = inf * 2
  nan = inf - inf
  tiny_sub = transfer(1_8, zero)
  open(otab, file='format_table.txt', status='replace', action='write')
  open(itab, file='input_table.txt', status='replace', action='write')
  write(otab, '(A)') '# generated by gen_format_table.f90 (see regen.sh); do not edit'
  write(itab, '(A)') '# generated by gen_format_table.f90 (see regen.sh); do not edit'

  ! ---------------- I ----------------
  call i1('(I5)', 0)
  call i1('(I5)', 1)
  call i1('(I5)', -1)
  call i1('(I5)', 12345)
  call i1('(I5)', 123456)
  call i1('(I5)', -1234)
  call i1('(I5)', -12345)
  call i1('(I1)', 10)
  call i1('(I1)', -1)
  call i1('(I5.3)', 7)
  call i1('(I5.3)', -7)
  call i1('(I5.3)', 12345)
  call i1('(I3.3)', -1)
  call i1('(I5.0)', 0)
  call i1('(I5.0)', 3)
  call i1('(I0)', 0)
  call i1('(I0)', -123)
  call i1('(I0)', 2147483647)
  call i1('(I0)', -2147483647 - 1)
  call i1('(I0.5)', 42)
  call i1('(I11)', -2147483647 - 1)
  call k1('(I20)', -9223372036854775807_8 - 1)
  call k1('(I0)', 9223372036854775807_8)
  call i1('(SP,I5)', 5)
  call i1('(SP,I0)', 0)
  call i1('(SP,I5,SS,I5)', 5)
  call iv('(SP,I5,SS,I5)', [5, 6])
  call iv('(SP,I5,S,I5)', [5, 6])
  call iv('(3I4)', [1, 22, 333])
  call iv('(3I4)', [1, 22, 333, 4444, 55555])
  call iv('(I3,I3.2,I0,I0)', [1, 2, 3, -4])

  ! ---------------- F ----------------
  call r1('(F10.3)', 0d0)
  call r1('(F10.3)', 1d0)
  call r1('(F10.3)', -1d0)
  call r1('(F10.3)', 3.14159265358979d0)
  call r1('(F10.3)', 2.5d-4)
  call r1('(F10.3)', 5d-4)
  call r1('(F10.3)', 1.5d-3)
  call r1('(F10.3)', 12345.678d0)
  call r1('(F10.3)', 123456.78d0)
  call r1('(F10.3)', 1234567.8d0)
  call r1('(F10.3)', -123456.78d0)
  call r1('(F10.3)', 1d10)
  call r1('(F5.2)', 0.125d0)
  call r1('(F5.2)', 0.375d0)
  call r1('(F5.2)', 1.005d0)
  call r1('(F5.2)', 2.675d0)
  call r1('(F5.2)', -0.125d0)
  call r1('(F4.1)', 0.25d0)
  call r1('(F4.1)', 0.35d0)
  call r1('(F4.1)', 0.45d0)
  call r1('(F4.1)', 0.05d0)
  call r1('(F4.0)', 0.5d0)
  call r1('(F4.0)', 1.5d0)
  call r1('(F4.0)', 2.5d0)
  call r1('(F4.0)', 3.5d0)
  call r1('(F4.0)', -2.5d0)
  call r1('(F4.0)', 0.4d0)
  call r1('(F2.0)', 0.4d0)
  call r1('(F3.0)', -0.4d0)
  call r1('(F5.4)', 0d0)
  call r1('(F6.4)', 0d0)
  call r1('(F5.4)', 0.5d0)
  call r1('(F5.4)', -0.5d0)
  call r1('(F6.4)', -0.5d0)
  call r1('(F4.4)', 0.5d0)
  call r1('(F6.3)', -1d-4)
  call r1('(F5.3)', -1d-4)
  call r1('(F4.3)', -1d-4)
  call r1('(F6.3)', -0d0)
  call r1('(F6.3)', -4.999d-4)
  call r1('(F6.3)', -5.001d-4)
  call r1('(F8.3)', 9.9995d0)
  call r1('(F8.3)', 9.99951d0)
  call r1('(F6.2)', 99.995d0)
  call r1('(F6.2)', 999.995d0)
  call r1('(F25.20)', 0.1d0)
  call r1('(F25.20)', 1d0/3d0)
  call r1('(F40.0)', 1d30)
  call r1('(F30.3)', 1d20)
  call r1('(F8.2)', 1d-300)
  call r1('(F8.2)', tiny_sub)
  call r1('(F12.10)', 1.5d-10)
  call r1('(F0.3)', 0.5d0)
  call r1('(F0.3)', -0.5d0)
  call r1('(F0.3)', 12.3456d0)
  call r1('(F0.0)', 0d0)
  call r1('(F0.0)', 7.5d0)
  call r1('(F0.2)', -1d-3)
  call r1('(F0.1)', 1d15)
  call r1('(SP,F6.2)', 1.5d0)
  call r1('(SP,F6.2)', 0d0)
  call r1('(SP,F5.3)', 0.5d0)
  call r1('(F10.3)', inf)
  call r1('(F10.3)', -inf)
  call r1('(F10.3)', nan)
  call r1('(F8.1)', inf)
  call r1('(F8.1)', -inf)
  call r1('(F9.1)', -inf)
  call r1('(F7.1)', inf)
  call r1('(F4.1)', -inf)
  call r1('(F3.1)', inf)
  call r1('(F3.1)', -inf)
  call r1('(F2.1)', inf)
  call r1('(F3.1)', nan)
  call r1('(F2.1)', nan)
  call r1('(F0.2)', inf)
  call r1('(F0.2)', -inf)
  call r1('(F0.2)', nan)
  call r1('(SP,F8.1)', inf)
  call r1('(SP,F9.1)', inf)

  ! ---------------- E / D / ES ----------------
  call r1('(E12.4)', 0d0)
  call r1('(E12.4)', -0d0)
  call r1('(E12.4)', 1d0)
  call r1('(E12.4)', -1d0)
  call r1('(E12.4)', 1.5d0)
  call r1('(E12.4)', 123456.789d0)
  call r1('(E12.4)', -123456.789d0)
  call r1('(E12.4)', 1d-10)
  call r1('(E12.4)', 9.99996d0)
  call r1('(E12.4)', 9.99994d0)
  call r1('(E12.4)', 1.23445d0)
  call r1('(E12.4)', 1.23455d0)
  call r1('(E10.1)', 0.25d0)
  call r1('(E10.1)', 0.35d0)
  call r1('(E10.2)', 1.25d0)
  call r1('(E10.2)', 1.35d0)
  call r1('(E10.2)', 1.125d0)
  call r1('(E12.4)', 1d99)
  call r1('(E12.4)', 9.99996d98)
  call r1('(E12.4)', 1d100)
  call r1('(E12.4)', -1d100)
  call r1('(E12.4)', 1.234567d123)
  call r1('(E12.4)', 1d-99)
  call r1('(E12.4)', 1d-100)
  call r1('(E12.4)', 1d-101)
  call r1('(E12.4)', 1d200)
  call r1('(E12.4)', huge(zero))
  call r1('(E12.4)', tiny(zero))
  call r1('(E12.4)', tiny_sub)
  call r1('(E10.4)', 1d0)
  call r1('(E9.4)', 1d0)
  call r1('(E9.4)', -1d0)
  call r1('(E10.4)', -1d0)
  call r1('(E8.4)', 1d0)
  call r1('(E10.4)', 1d100)
  call r1('(E9.4)', 1d100)
  call r1('(E12.4E3)', 1.5d0)
  call r1('(E12.4E3)', 1d100)
  call r1('(E12.4E3)', -1d-200)
  call r1('(E12.4E1)', 1d10)
  call r1('(E12.4E1)', 1d5)
  call r1('(E12.4E1)', 0d0)
  call r1('(E15.6E4)', 1d-300)
  call r1('(E25.17)', 0.1d0)
  call r1('(E25.16E3)', 1d0/3d0)
  call r1('(D12.4)', 1.5d0)
  call r1('(D12.4)', -1d-5)
  call r1('(D15.5)', 1d100)
  call r1('(D25.17)', 2d0/3d0)
  call r1('(1PE12.4)', 0d0)
  call r1('(1PE12.4)', 1.5d0)
  call r1('(1PE12.4)', -123.456d0)
  call r1('(1PE12.4)', 9.99996d0)
  call r1('(1PE12.4)', 1d100)
  call r1('(1PE11.4)', 1d100)
  call r1('(1PE12.4)', 1d-100)
  call r1('(2PE12.4)', -123.456d0)
  call r1('(5PE12.4)', 123.456d0)
  call r1('(-1PE12.4)', 1.5d0)
  call r1('(-3PE12.4)', 123.456d0)
  call r1('(-3PE12.4)', 0d0)
  call r1('(1PD12.4)', 1.5d0)
  call r1('(1PE12.4E3)', 1.5d-5)
  call r1('(1PE12.4)', -0d0)
  call r1('(SP,E12.4)', 1.5d0)
  call r1('(SP,1PE12.4)', 0d0)
  call r1('(E12.4)', inf)
  call r1('(E12.4)', -inf)
  call r1('(E12.4)', nan)
  call r1('(E5.1)', inf)
  call r1('(D12.4)', -inf)
  call r1('(ES12.4)', 0d0)
  call r1('(ES12.4)', 1.5d0)
  call r1('(ES12.4)', -123.456d0)
  call r1('(ES12.4)', 9.99996d0)
  call r1('(ES12.4)', 1d100)
  call r1('(ES12.4)', 1d-5)
  call r1('(ES12.4E3)', 1d100)
  call r1('(ES10.4)', -1.5d0)
  call r1('(ES12.4)', nan)

  ! ---------------- G ----------------
  call r1('(G12.4)', 0d0)
  call r1('(G12.4)', 0.01d0)
  call r1('(G12.4)', 0.1d0)
  call r1('(G12.4)', 0.09999d0)
  call r1('(G12.4)', 0.099996d0)
  call r1('(G12.4)', 1.5d0)
  call r1('(G12.4)', -1.5d0)
  call r1('(G12.4)', 1234.4d0)
  call r1('(G12.4)', 9999.6d0)
  call r1('(G12.4)', 12345.6d0)
  call r1('(G12.4)', 1d10)
  call r1('(G15.6E3)', 123.456d0)
  call r1('(G15.6E3)', 1d-20)
  call r1('(G12.4)', inf)
  call r1('(G5.1)', 1.5d0)
  call r1('(G6.1)', 1.5d0)
  call r1('(G6.1)', -1.5d0)
  call i1('(G8.3)', 42)
  call a1('(G8.3)', 'abc')
  call l1('(G3.1)', .true.)

  ! ---------------- A, L ----------------
  call a1('(A)', 'hello')
  call a1('(A3)', 'hello')
  call a1('(A8)', 'hello')
  call a1('(A5)', 'hello')
  call a1('(A)', '')
  call a1('(A2)', '')
  call a1('(''['',A,'']'')', '  padded  ')
  call a1('(2A3)', 'abcdef')
  call l1('(L)', .true.)
  call l1('(L1)', .false.)
  call l1('(L3)', .true.)
  call l1('(L5)', .false.)

  ! ---------------- positioning, literals ----------------
  call i1('(''['',I3,5X,'']'')', 1)
  call i1('(''['',I3,5X)', 1)
  call i1('(I3,2X,I3)', 1)
  call a1('(''['',A,T10,''x'',TL3,''y'',TR2,''z'')', 'ab')
  call a1('(T5,A,T1,''>'')', 'abc')
  call a1('(''abcdefgh'',T3,A)', 'XY')
  call a1('(''abcdefgh'',TL20,A)', 'XY')
  call a1('(10X,A,TL30,''<'')', 'abc')
  call n0('(''it''''s'',1X,"say ""hi""")')
  call n0('("mixed ''q''")')
  call n0('(''a'',''b'',3X,''c'')')
  call n0('(''ENFORM : '')')
  call a1('(/,''ENFORM : '',A)', 'stamp')

  ! ---------------- records, groups, reversion, termination ----------------
  call iv('(I3/I3)', [1, 2])
  call iv('(I3,//,I3)', [1, 2])
  call iv('(I3,2/,I3)', [1, 2])
  call n0('(2/)')
  call n0('(/)')
  call n0('()')
  call n0('(''a'',/,''b'')')
  call n0('(''a'',/)')
  call i1('(I3,/)', 5)
  call iv('(2(I3,''|''))', [1, 2])
  call iv('(2(I2,2(1X,I1)))', [1, 2, 3, 4, 5, 6])
  call irv('(2(I3,F6.2))', [1, 2], [1.5d0, 2.5d0])
  call irv('(2(1X,I2,'':'',F5.1))', [1, 2, 3, 4], [0.5d0, 1.5d0, 2.5d0, 3.5d0])
  call iv('(I3,(I4))', [1, 2, 3, 4, 5])
  call iv('(2I3)', [1, 2, 3, 4, 5])
  call iv('(''x'',2(I2),'' y'',I2)', [1, 2, 3, 4, 5, 6, 7])
  call iv('(''h'',I2,2(''g'',I2))', [1, 2, 3, 4, 5, 6, 7, 8])
  call iv('(I2,2(I3),(I4))', [1, 2, 3, 4, 5, 6])
  call iv('(I2,3(''<'',I1,''>''))', [1, 2, 3, 4, 5, 6, 7, 8, 9])
  call iv('(1X,I2,2(1X,I2,(1X,I2)))', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10])
  call rv('(3F6.2)', [1d0, 2d0, 3d0, 4d0, 5d0, 6d0, 7d0])
  call rv('(1X,3E12.4)', [1d0, 2d0, 3d0, 4d0])
  call iv('(3(I2,:,'',''))', [1, 2])
  call iv('(3(I2,'',''))', [1, 2])
  call iv('(I3,'' end'',I3,'' more'')', [1])
  call iv('(I3,'' end'',:,I3,'' more'')', [1])
  call iv('(I3,'' end'',/,'' next'',I3)', [1])
  call n0('(''hello'',I3,''x'')')
  call n0('(''a'',2(''b'',I2),''c'')')
  call iv('(''n='',I0,:,'' m='',I0)', [7])
  call i1('(BN,BZ,I3)', 5)
  call i1('(5(''-''),I3)', 5)

  ! ---------------- scale factors ----------------
  call r1('(1PF10.3)', 1.2345d0)
  call r1('(2PF10.3)', 1.2345d0)
  call r1('(-2PF10.3)', 1234.5678d0)
  call r1('(-5PF10.2)', 123456.0d0)
  call rv('(1P,F8.3,F8.3,0P,F8.3)', [1.5d0, 1.5d0, 1.5d0])
  call rv('(1PE12.4,F8.3)', [1.5d0, 1.5d0])
  call rv('(1PE12.4,E12.4,0PE12.4)', [1.5d0, 1.5d0, 1.5d0])
  call rv('(1P3E11.3)', [1d0, 2d0, 3d0])
  call rv('(1P,2E11.3,/,E11.3)', [1d0, 2d0, 3d0])
  call rv('(2PE12.4,(E12.4))', [1d0, 2d0, 3d0])
  call rv('(1PG12.4,G12.4)', [1.5d0, 1d10])
  call rv('(1PD12.4,F6.1)', [1.5d0, 1.5d0])

  ! ---------------- mixed items ----------------
  call iar('(I3,1X,A,F8.3)', 42, 'name', 2.5d0)
  call iar('(I5,A4,E12.4)', -7, 'abcdef', -1d-3)
  call iar('(''no='',I0,'' id='',A,'' x='',F0.4)', 3, 'xy', 0.125d0)
  call arali('(A,1X,F6.2,1X,A,L2,I3)', 'ab', 1.5d0, 'cd', .true., 9)

  ! ---------------- spelling of formats ----------------
  call n0('(5Hhello,1X,2Hab)')
  call iar('( i5 , a , f10.3 ,"(x)" )', 3, 'q', 1.5d0)
  call iar('(i2,1x,a3,1pe10.2e3)', 3, 'qrs', 1.5d0)
  call iv('(''(a)'',I3,'' ) '')', [4])
  call iv('(2(I1,'' ''),''|'')', [1, 2, 3])
  call r1('(ES10.0)', 1.5d0)
  call r1('(ES10.0)', 2.5d0)
  call r1('(F0.0)', 0.4d0)
  call r1('(F0.0)', -0.4d0)
  call r1('(G0)', 1.5d0)
  call r1('(G0)', 0d0)
  call r1('(G0)', -1d-20)
  call rv('(5(G0,1X))', [1d100, -1d-300, 1d5, 1d17, 5d-3])
  call rv('(4(G0,1X))', [0.1d0, -0.5d0, 1d0/3d0, 1d16])
  call i1('(G0)', -17)
  call a1('(G0)', 'text')

  ! ---------------- list-directed output ----------------
  call i1('*', 0)
  call i1('*', 1)
  call i1('*', -2147483647)
  call k1('*', 123456789012_8)
  call k1('*', -9223372036854775807_8 - 1)
  call iv('*', [1, 2, 3])
  call r1('*', 0d0)
  call r1('*', -0d0)
  call r1('*', 1d0)
  call r1('*', -1d0)
  call r1('*', 0.1d0)
  call r1('*', 0.09999999999999999d0)
  call r1('*', 1d0/3d0)
  call r1('*', 123.456d0)
  call r1('*', 1d16)
  call r1('*', 9.999999999999999d16)
  call r1('*', 1d17)
  call r1('*', -0.01d0)
  call r1('*', 1d20)
  call r1('*', 1d-300)
  call r1('*', 1.7976931348623157d308)
  call r1('*', tiny_sub)
  call r1('*', inf)
  call r1('*', -inf)
  call r1('*', nan)
  call rv('*', [1d0, 2d0, 3d0, 4d0, 5d0])
  call a1('*', 'hello world')
  call l1('*', .true.)
  call l1('*', .false.)
  call n0('*')
  call iar('*', 1, 'x', 2.5d0)
  call arali('*', 'ab', 1d0, 'cd', .false., 12)

  ! ================= input =================
  call in_i('(I5)', '  123', 1)
  call in_i('(I5)', ' 1 2 ', 1)
  call in_i('(I5)', '     ', 1)
  call in_i('(I5)', '', 1)
  call in_i('(I5)', '12', 1)
  call in_i('(I5)', '-12', 1)
  call in_i('(I5)', '+7', 1)
  call in_i('(I5)', '  - 3', 1)
  call in_i('(I5)', '12a', 1)
  call in_i('(I5)', '1.5', 1)
  call in_i('(I5)', '1e3', 1)
  call in_i('(I10)', '2147483647', 1)
  call in_i('(I11)', '-2147483648', 1)
  call in_i('(I10)', '9999999999', 1)
  call in_k('(I20)', '9999999999', 1)
  call in_k('(I20)', '-9223372036854775808', 1)
  call in_i('(2I3)', '1 2 3', 2)
  call in_i('(2I3)', ' 12', 2)
  call in_i('(3I2)', '123456', 3)
  call in_i('(2I5)', '12,34', 2)
  call in_i('(3I5)', '1,2,3', 3)
  call in_i('(BZ,I5)', ' 1 2 ', 1)
  call in_i('(BZ,I5)', '12', 1)
  call in_i('(BZ,2I3,BN,I3)', ' 1  2  3 ', 3)
  call in_i('(3X,I2)', 'abc12', 1)
  call in_i('(T4,I2)', 'abc12', 1)
  call in_i('(T4,I2,TL4,I2)', 'abc12', 2)
  call in_i('(I1,TR2,I1)', '1234', 2)
  call in_i('(I5)', '1|2|3', 3)
  call in_i('(I5)', '1', 2)
  call in_i('(I3,/,I3)', '1|2', 2)
  call in_i('(I3,//,I3)', '1|2|3', 2)
  call in_i('(/,I3)', '1|2', 1)
  call in_i('(I3,/,I3)', '1', 2)
  call in_i('(2I3)', '1 2|3 4|5', 5)
  call in_i('(I3,(I2))', '  1 2 3|4 5 6', 4)
  call in_i('(I5)', '', 0)
  call in_r('(F10.3)', '1234567', 1)
  call in_r('(F10.3)', '  1.5     ', 1)
  call in_r('(F10.3)', '-1234567', 1)
  call in_r('(F10.3)', '1.5e3', 1)
  call in_r('(F10.3)', '1.5E+3', 1)
  call in_r('(F10.3)', '1.5d3', 1)
  call in_r('(F10.3)', '1.5D-3', 1)
  call in_r('(F10.3)', '1.5-3', 1)
  call in_r('(F10.3)', '1.5+3', 1)
  call in_r('(F10.3)', '15+3', 1)
  call in_r('(F10.3)', '1.5q3', 1)
  call in_r('(F10.3)', '          ', 1)
  call in_r('(F10.3)', '', 1)
  call in_r('(F10.3)', '1 . 5', 1)
  call in_r('(F10.3)', '1 5', 1)
  call in_r('(F10.3)', '-.5', 1)
  call in_r('(F10.3)', '.5', 1)
  call in_r('(F10.3)', '5.', 1)
  call in_r('(F10.3)', 'abc', 1)
  call in_r('(F10.3)', '1.5x', 1)
  call in_r('(F10.3)', '1.5e', 1)
  call in_r('(F10.3)', '1.2.3', 1)
  call in_r('(F10.0)', '0.1', 1)
  call in_r('(F25.0)', '0.1000000000000000055511151231257827', 1)
  call in_r('(F30.0)', '2.2250738585072011e-308', 1)
  call in_r('(F10.0)', '1.5', 1)
  call in_r('(F10.3)', '1.5,2.5', 2)
  call in_r('(2F5.1)', '1,2', 2)
  call in_r('(E18.11)', '1', 1)
  call in_r('(E18.11)', '123', 1)
  call in_r('(E18.11)', '1.0E+03', 1)
  call in_r('(E10.3)', '12345', 1)
  call in_r('(E10.3)', '1E2', 1)
  call in_r('(E10.3)', '1.E2', 1)
  call in_r('(E10.3)', '  1.25E-02', 1)
  call in_r('(E10.3)', ' 1.25 E-2', 1)
  call in_r('(E12.4)', '0.1234+100', 1)
  call in_r('(E12.4)', '0.1234-100', 1)
  call in_r('(D25.17)', '  6.6666666666666663D-01', 1)
  call in_r('(D10.3)', '1.5d0', 1)
  call in_r('(ES12.4)', '  1.5000E+00', 1)
  call in_r('(G12.4)', '   1.500    ', 1)
  call in_r('(G12.4)', '42', 1)
  call in_r('(2PF10.3)', '1.5', 1)
  call in_r('(2PF10.3)', '1.5E1', 1)
  call in_r('(-1PF10.0)', '12', 1)
  call in_r('(1PE12.4)', '  1.5000E+00', 1)
  call in_r('(1PE12.4)', '1.5', 1)
  call in_r('(BZ,F6.2)', '1.5   ', 1)
  call in_r('(BZ,F6.2)', ' 1 5', 1)
  call in_r('(3F4.1)', '1.0 2.0 3.0', 3)
  call in_r('(3F5.1)', '  1.0  2.0', 3)
  call in_r('(F5.2,/,F5.2)', '1.5|2.5', 2)
  call in_r('(F5.2)', '1.5|2.5|3.5', 3)
  call in_r('(F5.1)', 'Inf', 1)
  call in_r('(F5.1)', ' -Inf', 1)
  call in_a('(A)', 'hello world', 5)
  call in_a('(A)', 'abc', 5)
  call in_a('(A8)', 'abcdefgh', 5)
  call in_a('(A8)', 'ab', 5)
  call in_a('(A8)', 'abcdefg', 5)
  call in_a('(A3)', 'abcdef', 5)
  call in_a('(A5)', 'abcdef', 5)
  call in_a('(2X,A3)', 'abcdef', 3)
  call in_a('(A)', '', 4)
  call in_iar('(I3,A4,F6.2)', ' 12abcd  1.50', 4)
  call in_iar('(I3,1X,A,F6.2)', ' 12 abcd  1.50', 4)
  call in_iar('(I3,/,A,/,F6.2)', '12|text|3.25', 6)
  call in_i('(i3,1x,i3)', '  1   2', 2)
  call in_r('( f5.1 , e10.2 )', '  1.5  3.0e+01', 2)
  call in_r('(D12.4)', '           1', 1)
  call in_r('(E12.4)', '  -0.0000E+00', 1)
  call in_r('(F8.3)', '1.5E+400', 1)
  call in_i('(I3,/)', '1', 1)
  call in_i('(I3,/)', '1|2', 1)
  call in_i('(I3,:,/,I3)', '1', 1)
  call in_i('(I3)', '1|2', 0)
  ! list-directed
  call in_i('*', '1 2 3', 3)
  call in_i('*', '1,2,3', 3)
  call in_i('*', ' 1 , 2 ,3 ', 3)
  call in_i('*', '1,,3', 3)
  call in_i('*', ',2', 2)
  call in_i('*', '1, ,3', 3)
  call in_i('*', '1 2|3', 3)
  call in_i('*', '1||  |2 3', 3)
  call in_i('*', '1 /', 3)
  call in_i('*', '1,2/ 5', 3)
  call in_i('*', '1 2 3 4', 3)
  call in_i('*', '3*7', 3)
  call in_i('*', '2*7 8', 3)
  call in_i('*', '2*,3', 3)
  call in_i('*', '2* 3', 3)
  call in_i('*', '1,2*', 3)
  call in_i('*', '4*5', 2)
  call in_i('*', '1 x 3', 3)
  call in_i('*', '1.5', 1)
  call in_i('*', '+5 -6', 2)
  call in_i('*', '1 2', 3)
  call in_i('*', '', 1)
  call in_i('*', '1|2|3', 3)
  call in_i('*', '1, |, 3', 3)
  call in_k('*', '123456789012 -5', 2)
  call in_r('*', '1 1.5 1e3 1d3 1.0+3 -.5E-2', 6)
  call in_r('*', '1.0D-300,2.5', 2)
  call in_r('*', '2*1.5 2.5', 3)
  call in_r('*', '1.5 abc', 2)
  call in_r('*', '0.1', 1)
  call in_r('*', '1.5 /', 2)
  call in_r('*', '1.5,,2.5', 3)
  call in_r('*', '1 2|3', 3)
  call in_a('*', '''hello''', 8)
  call in_a('*', 'hello', 8)
  call in_a('*', '''it''''s''', 6)
  call in_a('*', '''a,b c''', 6)
  call in_a('*', '"dq"', 4)
  call in_a('*', 'toolongword', 4)
  call in_iar('*', '5 ''ab'' 2.5', 4)
  call in_iar('*', '5,name,2.5', 4)
  call in_iar('*', '5|''ab''|2.5', 4)
  call in_iar('*', '5 ''ab''/', 4)
  close(otab)
  close(itab)
end program
