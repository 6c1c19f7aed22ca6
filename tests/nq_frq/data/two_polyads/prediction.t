
Parameters of the effective Hamiltonian
  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0
P0 D0
  1000.0 1100.0
   2 0.001 1
Reference
TEST STAMP                        Hmn  Code  Value
  1 OPERATOR 1                                             2  0.10000000000E+01 0.1000000E-02
  2 OPERATOR 2                                             2  0.20000000000E+01 0.2000000E-02

Transition parameters
  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0
P0 D0
  1000.0
   1 0.0 0 Transition
Reference
TEST STAMP                        Hmn  Code  Value
   1 T OPERATOR 1                                          4  0.10000000000E+01 0.0000000E+00

   3 UPPER VIBRATIONAL SUBLEVEL(S)
V1 A       1      0      0      0      0      0      0      0      0      0      0      0
V1 B       1      0      0      0      0      0      0      0      0      0      0      0
V2         0      1      0      0      0      0      0      0      0      0      0      0
   2 GREATER VIBRATIONAL PERCENTAGE(S)

   1 LOWER VIBRATIONAL SUBLEVEL(S)
GROUND     0      0      0      0      0      0      0      0      0      0      0      0

     UPPER LEVEL :   2 OPERATORS      LOWER LEVEL :   1 OPERATORS
RIGID ROTOR NORMAL EQUATIONS    

* POSITION :
      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      FCAL      SDCAL  ( J C    N      E  )SUP         .... ASSIGNMENT  ....

  1000.500000  + 00001 10.000  1.000    500.000  1000.000000   0.000    1 A g  1  1000.000000  3  40%  R    0 A g  1   1 A g  1
  1090.000000  + 00001 20.000  1.000      0.000  1090.000000   0.000    1 A g  2  1100.000000  3  70%  Q    1 A g  1   1 A g  2
  1190.300000  - 00001  0.000  2.000    300.000  1190.000000   0.000    2 A u  1  1200.000000  3   0%  R    1 A g  1   2 A u  1
  1099.900000  + 00001 10.000  1.000   -100.000  1100.000000   0.000    1 A g  2  1100.000000  3  70%  R    0 A g  1   1 A g  2
