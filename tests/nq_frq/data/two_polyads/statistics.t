   3 UPPER VIBRATIONAL SUBLEVEL(S)
V1 A       1      0      0      0      0      0      0      0      0      0      0      0
V1 B       1      0      0      0      0      0      0      0      0      0      0      0
V2         0      1      0      0      0      0      0      0      0      0      0      0
   2 GREATER VIBRATIONAL PERCENTAGE(S)


RIGID ROTOR NORMAL EQUATIONS    



 PARTIAL STATISTICS 


     1 DATA FROM BAND 100000000000 <=== 000000000000


      NUMBER OF   THEORETICAL   CUMULATIVE      PARTIAL      MEAN       CUMULATIVE
Jsup    DATA       PRECISION    NB OF DATA     STD. DEV.     DEV.       STD. DEV.


  1       1       0.001000           1         0.500000     0.500000     0.500000


     2 DATA FROM BAND 010000000000 <=== 000000000000


      NUMBER OF   THEORETICAL   CUMULATIVE      PARTIAL      MEAN       CUMULATIVE
Jsup    DATA       PRECISION    NB OF DATA     STD. DEV.     DEV.       STD. DEV.


  1       2       0.001000           2         0.089376    -0.079880     0.089376
