2E+1539+212--50 05 53672334.31E.-E490-74988+-267.2-  1 A1-  1   0 A2-  2     bGRP                      c cacccaaba bb aac cacbc   bbc aabbbccc  c bbc bbc baaac  b c caccbbb  bacbbca acac a   bcabcccbaacba acb c cbcaccbaa
4 4347236.278850 976+6+61.604660-0E1 .E+257377914-6  0 A2+  2   0 A2+  3  b 
3.10733 7+80.2E659722 931--035 701.304426.- 3148-1-  0 A2+  2   2 A2-  2  a  bGRP                       b  ba  cb a bcac ccccc b a c cbcbcccbcc baabb  bba b a  ab aababb cbac aaa  ab aaab b a abba bcbbabaabc 
6 9491-..03-.6+77+3959-+43 484002443 -.07-6-.927+28  0 B1+  1   3 A1-  3  a  bGRP x
98 9778829647 23E83E34 295 6 .03.29+. .+-01 3796.68  3 A2-  2   3 A2-  2  A  bGRP
05+ 0 460-18E51743.81-733E077E6EE749-+4+.2 08 1E 45  0 B1+  1   3 A1-  3  a  bGRP                      c abc bbb a bbaaccbcc abaaab bb c c aaca bb b bcbcac  bb cbbcbc  c accabbacbbcacaaaacccbcbccc
3E7E-31053E46+0+3EE22+2185+4.448.13.981 +8+-349398   0 B1+  1   3 A1-  3  a  bGRP x
0-85.812 E10307803 E639+608905 -.. 44 0145375+EEE9   0 A2+  2   2 A2-  2     bGRP
8217140+3E902 EE+-.-32726718652.09  E+24..-.09E.669  3 B1-  3   1 A1-  3  a  bGRP x
8424--E- -8 9903179+36 + 8.758-8-E5202 -+-8982 7867  0 A2+  2   2 A2-  2  b  aGRP                      aa ac  acc cccb c c c bb ac bcc bbb cbbb  babb  c   abcc  babaaaccc
-64 1+5127649.330035E 2..7E007++8+2-69 .820959.1922  3 A2-  2   3 A2-  2  a  bGRP
5EE  +E1E--89 4+6+7-266-7 43158000342E9869+65E5 35   1 A2+  2   0 A1-  1     bGRP    
94..002E+4730+564234+E0216774E897283E2108461.0E5556  0 A2-  3   1 B1-  2  b  aGRP                      c acaac cbcbaa abba cbcbb bcbbccababbac a aaccbccbbbacbacba bc bcaa cc b  ba cbcbbacc a  ccabaaac bbaabbb c cc aacc
3-+2252964 E6+E295.5+213+1209E92.9E6.-7+- 1263++5.   0 A2+  2   2 A2-  2  a   GRP
6E  9718.E55.2404.9451-850520-E7+2-.3480-1 E5-+1 1.  2 B1+  2   2 A1+  2  b  aGRP  
869++-706.60-922 843+E-911 09662.29568596+9- 518.26  0 B1+  2   3 A2+  1  A  bGRP
6+E5161+-6243E21+28 434921E6174- +77E.50226.+2 0113  0 A2+  2   2 A2-  2     bGRP
 8E108-22+E2E-2164612++07 0.EE5 1654+7-23371333917+  3 A2-  1   1 A2-  3     bGRP
0-.E6- 13279.78 . 864E43 5-E4618723.6 2 .381+ 3-054  3 A2-  2   0 B1+  1  a   GRP
9+15907373+4557+E78+9452E54-E.03881E12999+5 194 +-6  0 A2-  3   2 A2+  1  a  bGRP x
173E 5178EE .2+3.89E31+44734+E. 145838-17E6 E3E.22E  0 A1-  2   1 B1+  3  a  bGRP x                     cbc aac bbbac ccccbaaa  cacabc a aaab aba  bc c  abacbbcbba baab   bbacabcabaaacc  aba bacaacb ba c caba cab bccb aabbb
