706.EE8+31997 -95E7675 25E-+0.6.4 679E79030E.293E 3  2 A1+  1   0 B1-  1     bGRP
3+7--  14.871E+48723E8667486+ 6252155-799+  E2E2+44  0 A2+  1   2 A2-  3  b  aGRP                        bc acaca   a a cbbcbb acba b  acbab  cbbc babcab  baa  c cbcc ab  b  caba
+6-1-..04-00 71.72.9E-828-+9-8-492874.9245.51  +600  0 B1-  2   2 A2-  
20086112.133-1 90378834-.439800.82 4917714-+1 +6E6.  3 A2-  1   3 A2-  1     bGRP  
+79+-+0452 +.371870E 8+.7833 862+793-825E1 31E+EE5+  2 A1-  3   3 A1-  1  a  bGRP x                    bcabcb bbaaaab acbabacba  c a  cab acc  b cbacba c  ab ccc b bcb aacb aaa
37E5+9151+4E9E+029.+4278+93E920EE3 440584E- 4162-+4  2 A2-  1   3 A1+  1  a  bGRP x
+-++E16159 7+.90++74846573E019E8.6586-7-EE4 0351+64  2 B1+  2   3 A2-  1  A  bGRP
-9-47665--+6188268+63 39566  921986E19155E14EE-137E  2 A1-  2   3 A2-  1  a  bGRP
E8 27004 +1 .72.3E.0 7 751E56+E871E37398-368.83-8.E  0 A2+  1   0 B1-  3     bGRP  
689915104011 8+E818156870 E29+.29802.1+354 -98.+4 E  1 A1+  1   3 A2-  1  b  aGRP
 E50449 E30211928581 0+9931168-87036+ +6584179 2513  3 A1-  3   1 B1+  3  A  bGRP 
 7 -E0E 34+52.96.EE EE.39.++7943753232.E+.4.-7-0162  0 A1+  2   1 A1+  1     bGRP    
41E18-7 2--83-0.+7-48385E3+4E977 E0.0E0036-3 1E +57  2 B1-  2   3 A2+  3  a  bGRP x
 31EE6198+81048871EE07 15864709E74889253-.-+79 65--  2 B1+  1   3 A2-  1  A  bGRP
++0728841592-2942 509606E2- 4  737253250210+39E01 -  3 A2-  1   0 A1-  1  a   GRP
.+ 5+7+9 6 1868E++7475+.14E  +-22 5966E3E81+E8-28-8  0 A2+  1   2 A2-  3  a  bGRP                      ab accb abbb bcbb  bacabc b bc bc ccacc abba b  acbbcc a ccabcaab cb aaca ba bbca  bcac cca
38-10E251.8 6E995+112E6.83520868+7E90E+36E4+9.E033.  0 A2+  2   0 A1-  3  a  bGRP                      a c bcac bca bcc b  aacb cbbcaaccbbcb bb b babaabccacbcccbb  ab bba abccbbaab   bbb b cacacacb 
4E-554+046E9.2 47862.705962.E3+21.213740 04934 8033  2 A1-  3   3 A1-  3  a   GRP
990E 116-4+5+-520092285+25 90-7276  19.+7..-76321+4  3 B1+  1   3 B1-  3     bGRP
364401+0EEE46405281923 0362E22++E-862E3-70687+7-388  2 A2-  2   0 A1-  3  A  bGRP
