   1 UPPER VIBRATIONAL SUBLEVEL(S)
GROUND     0      0      0      0      0      0      0      0      0      0      0      0
   1 GREATER VIBRATIONAL PERCENTAGE(S)

 +     2.0020     2.0000     2.0000   0.0000E+00  R   0 A g  1   1 A g  1
             1 100%
 +     4.0040     4.0000     4.0000   0.0000E+00  R   1 A g  1   2 A g  1
             1 100%
 +     6.0060     6.0000     6.0000   0.0000E+00  R   2 A g  1   3 A g  1
             1 100%
 +     8.0080     8.0000     8.0000   0.0000E+00  R   3 A g  1   4 A g  1
             1 100%
 +    10.0100    10.0000    10.0000   0.0000E+00  R   4 A g  1   5 A g  1
             1 100%
