
Parameters of the effective Hamiltonian
  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0
P0 D0
  1000.0 1100.0
   1 0.0 0
Reference
TEST STAMP                        Hmn  Code  Value
  1 OPERATOR 1                                             2  0.10000000000E+01 0.1000000E-02

Transition parameters
  1.0 1.0 1.0 1.0  0.5  5.0 4.0 3.0
P0 D0
  1000.0
   1 0.0 0 Transition
Reference
TEST STAMP                        Hmn  Code  Value
   1 T OPERATOR 1                                          4  0.10000000000E+01 0.0000000E+00

   1 UPPER VIBRATIONAL SUBLEVEL(S)
GROUND     0      0      0      0      0      0      0      0      0      0      0      0
   1 GREATER VIBRATIONAL PERCENTAGE(S)


     UPPER LEVEL :   1 OPERATORS      LOWER LEVEL :   1 OPERATORS
RIGID ROTOR NORMAL EQUATIONS    

* POSITION :
      FEXP       CODE   SDEXP  SDTHEO  EXP-CALC      FCAL      SDCAL  ( J C    N      E  )SUP         .... ASSIGNMENT  ....

     2.002000  + 00001  1.000  0.000      2.000     2.000000   0.000    1 A g  1     2.000000  1 100%  R    0 A g  1   1 A g  1
     4.004000  + 00002  1.000  0.000      4.000     4.000000   0.000    2 A g  1     6.000000  1 100%  R    1 A g  1   2 A g  1
     6.006000  + 00003  1.000  0.000      6.000     6.000000   0.000    3 A g  1    12.000000  1 100%  R    2 A g  1   3 A g  1
     8.008000  + 00004  1.000  0.000      8.000     8.000000   0.000    4 A g  1    20.000000  1 100%  R    3 A g  1   4 A g  1
    10.010000  + 00005  1.000  0.000     10.000    10.000000   0.000    5 A g  1    30.000000  1 100%  R    4 A g  1   5 A g  1
