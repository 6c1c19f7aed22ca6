   1 UPPER VIBRATIONAL SUBLEVEL(S)
GROUND     0      0      0      0      0      0      0      0      0      0      0      0
   1 GREATER VIBRATIONAL PERCENTAGE(S)

RIGID ROTOR NORMAL EQUATIONS    



 PARTIAL STATISTICS 


     5 DATA FROM BAND 000000000000 <=== 000000000000


      NUMBER OF   THEORETICAL   CUMULATIVE      PARTIAL      MEAN       CUMULATIVE
Jsup    DATA       PRECISION    NB OF DATA     STD. DEV.     DEV.       STD. DEV.


  1       1       0.000000           1         0.002000     0.002000     0.002000
  2       1       0.000000           2         0.004000     0.004000     0.003162
  3       1       0.000000           3         0.006000     0.006000     0.004320
  4       1       0.000000           4         0.008000     0.008000     0.005477
  5       1       0.000000           5         0.010000     0.010000     0.006633
