07.84E8-6 315915.4930E930-9826.0-26-321938372 62-.1  1 B1+  1   1 A1-  3  A  bGRP
..0950+9.0881976.57E538787.0.-325E 7203429470-209+4  1 B1+  1   2 B1-  1  A  bGRP                      cba bbbaaa cabacba bbacbbab  abbcaabaa cb  ba c ac ca b c cba a accba bb caca bcaa b babc b cb a bb  ab acab c a cbc aaa 
085..1-584EE 5432542E8343.4.E6E76E87++4980+E22552-2  1 B1+  1   2 B1-  1     bGRP 
143508 81526 6EE381E4E0-+E- .98+2841 2E95 6+0382+2E  0 B1+  1   2 A1+  1  a  bGRP x
3667.9.804 .4E-6+10327.+20-41- 023E 168.289E-23+6E   1 B1-  2   3 A2+  1 
02 220886+219E-09+12.4E150048480-593013 0569-0E 1..  1 A2+  2   3 B1+  2  a  bGRP x                    abaac cb  c cbcbbb cb b  cc c abcacb  aca cbcab baab a cbcbc bc bcbcaab  caca cacbc  ac  accc
 -5.4+E2.1E.4.8 67-.3E2276EE2.+7+7668++E785.-45057-  1 B1+  2   2 A2-  1     bGRP                      c b  cbaa ccacc c bb cbcc  cabb bbbb cbccccabccbcabc  cbbaccaab   aa bacccaacccbacbc
09.3 20-+0 E15765---4EE217438E+8.20-5+-6-5123E832.7  0 A2+  1   0 B1-  1  A  bGRP
593.0744.4E.923.31 692.1+19.7-257.3800198034.58-357  1 B1+  1   2 B1-  1  a   GRP
137+16-32..  5.477+77-2760-++768.137748E  .051275-E  3 A2-  1   0 A2-  2  a  bGRP x                     abac cabcabc aa cbcbaccaaca  accac c  caa bababa aacabcca bbcc abaccaca
 12.E5528E79-26034 7+1108+E+ 002-764E01594 3 .892E5  0 A1-  1   3 A1-  
EE3.E54E 745E53.380597.1.E51319096858 4727EE1 7672.  3 A1-  3   1 A2-  2  b  aGRP
-1  -597E2881E11290 1+426+.57810 42344 -483E2.+E0E6  3 A2+  2   0 B1-  3  a  bGRP x                     b bcbaabaac bbbcabbbbbc bc abaca a acccbcb bcc  cabb bcaaab aaacab    ccbbaacb bcccbbbaa c
. 0E9883-81-24022638 30E+36-153948268 0.36 4 + 3---  3 A2-  1   0 A2-  2     bGRP     
+1 95..9- E7093.2-28-55E53+ E9.6. 5 67+1E27.186-1 0  2 A1+  3   1 A1-  1  a  bGRP x
--.2 2600.E3 480.033.75537+3433E6-33.297.3-.0.  9 6  2 A2+  2   0 A1-  1  a  bGRP                      bbaccbbbcab caac  b c aab ccccbbbc    bb    a   ba babc  aaaaca cabc c  aa aab baaaaacaaacb
.+210462.+936751.749E99367.5E  9.602.77.23781-54707  0 A1+  1   3 A2-  1  A  bGRP  
966230++4 .946+.280915-3+8--75 0.8+3-3 -3835179369+  0 A1+  1   3 A2-  1  a  bGRP x
E0061E2+097-7507.114+3E-9++79609.10E398E-4+E41 +476  0 A1+  1   3 A2-  1  a  bGRP
6- 62 . 1.97E54.E019.E4589E13 62.+0E59479.+ 70+591E  2 B1-  2   3 A2+  1     bGRP
.3 19911-2202 6  2+-86 957-413688843796073259E87-.6  1 B1+  2   2 A2-  1  b  aGRP
+9+99-150.80. 9+6418 .5+5 806.26679E1-2 .775+ 39657  2 A2+  2   2 A2+  2     bGRP
5609. 70..20691767099+31-7.+0298E.+.38-9-0+02090E-9  3 B1-  1   1 B1+  3     bGRP                      c aabbca  bbaaa cabb  aaacba b babbc  ca aacbacb  bcccc c aab cccbccc b  b    ab cca  c b abb bba ccccacbc    bb a
E+-3  6215 0628-1+2  4-E78199+E860-290085+90-.140E+  1 B1+  1   2 B1-  1     bGRP
181+23-7425784EE0E24E02+012 6E.1 9684969-8672..3.2+  1 B1+  1   2 B1-  1  a  bGRP                      b  c  acba a accacba aaaabb bcbabbbbabccaacabc aaac ab aab acc  ac ccbabc b c acbbbbcccbacba cbbca
828E57E2E1001693172 4 273.+4-7970596159330218 14934  3 A2-  1   1 B1+  1  b  aGRP
1-1114-3- 955+01 174E53.009 29+E 3-6495 ..67991--33  0 A1+  1   3 A2-  1  b  aGRP   
7.355+647369613-+4.0-60111-+11E9..+..2 613- 6E5 549  1 B1+  2   2 A2-  1  A  bGRP                       bbaa bcb a  a accb a  bbccaac bcc ca ac  c bb bb b cbacca aabbacbccccbcabb    cbca   cc acaab  a
55++E-. 5139E980284E3696-0-0.53-.871.  +34 9E14508E  1 B1+  1   2 B1-  1  a   GRP     
710481+2 427 7E+-+9163E9.-337E74E 8527E.E+0+30. 125  2 A2+  2   2 A2+  2     bGRP
2335757395454+.36762E.E2.27E3+3E.1E7+9-+4865.306595  1 A2+  2   3 A1+  2  a   GRP
158+90E309. E83942905-961EE21+60992+214-78E6..6+006  2 B1-  1   3 A1+  1  b  aGRP
32 40-20-+23827.3..E967- -.-322+48+-1.70-  668E9348  1 A1-  1   3 B1-  3     bGRP 
76.10.3E-+5.04+15E00 .8--63.E8 66-158--E0579633. 2-  0 A2+  1   0 B1-  1  a   GRP                      a ac bbacb aaa a cccca aa bb  cb  a accbbccbbccc ba cb b aabb bccabacbac bacb
-0-5-3 5++-6.-6EE11145+81.+9.46001413.3.331986 14.+  2 A2+  2   0 A2-  2  a  bGRP
E67E24.+77 2568+.531 584875E80E9838+2+E.27.0+ 2E13+  1 B1-  2   2 B1+  2  a  bGRP x
3 4+E9 3 88-21444838.823-9-18.9E-159+ 2.62E46-46449  1 B1-  1   0 A2+  2  a   GRP  
. 4+89948694 +33E46  734+58.4+4-0 ++E.7+ 9 --7E++56  3 A2-  2   2 B1+  3     bGRP
.4705622758381-+55-87.16788 8E 00+35 383593.07 -840  3 A2-  2   2 B1+  3  a  bGRP x 
1E0.795.165 80-719+55303929-4 +0 1-36.51746+0+207E2  1 B1+  1   1 A1-  3  a  bGRP x
 559E 082.9-28236 6E83+2E. E28+6-E.9 0180 18E6-E+4E  2 A2-  3   0 A2-  1  a   GRP                       cabbbaa     b cabccbbbaa ccbc caab c aabbcc b abb   a b cacacc aaaba bca bcbb cca bca bbccbabb aa acccbbb ac c acb bcc caaac bbcb
21.692E0EE2.72675.- 5-022813 6794.31326624379319755  3 A2-  3   3 A1+  3  a  bGRP x
4234 66136+91133667.1-23-648 684E-3E27+7+588 95-561  1 A2+  2   3 B1+  2  a  bGRP x
8597E9.6638-298+44+0.373+634E612-+E5 07055E940226+4  0 A2+  1   0 B1-  1  A  bGRP                      aa    cbac ccab  bcaccab b cba  ccbaaac   bb   ac acaaaabb cb aaaa  acc  c aac bc  bbcbbaacbbaabbabcb   abbaaac   aa
.1+-E.957112-7..838EE8 691679437906E673950 E  -6191  0 B1+  2   0 B1+  2  A  bGRP
7289 -05 5.+9E-85487619 64.0156E9904+ 44940+6346075  0 A1+  3   1 A2-  1  a  bGRP x
91E-2 052-4E4420 830 71-2218 13 +E597-2102579+8.014  1 A2+  2   2 B1+  2
739609813+57E+65.2+4E.75.95+08809+27E. 4 9+35 64 96  0 A2+  3   3 A1+  3  b  aGRP                       bb a   ca baccb  aacab  bbccabbb ac b baab ac accb  aaab bababcac bbb aaaa ccb b cbb   cbc a a ccaab
5EE.69+95..63-8555+198E7E-3E 45-0+4E 9E6+++5 E351 3  0 A1+  2   3 A1+  1     bGRP                      ab c b   aa bcb baacaab cbccb  cbcbccba  cc bac c c ccccbbbbbcbacbbbbccccbc c 
 8-.-2 91.93-1+5 +54E  +654+1891 0-8E9.2.65 .13--68  3 B1-  2   3 A1+  3  a   GRP
.-50-56554276551+63+14.1 091 -7+98.9.256E221.+39-+6  2 A1-  1   0 A2-  2  a   GRP
1.-563.51E2.29-+.E53 -  .5 1.414+862+1+6522.7657475  2 B1-  3   1 B1+  3     bGRP
+5+ 7793+ 6 9392.08+305  0.1+-.782462 E4-334--41707  2 B1-  2   3 A1+  2  a  bGRP
.01.7.3940125.55 387679 2E  60033+5560 7419+9.2+49.  3 A1-  1   2 B1-  2  A  bGRP 
5++78- .E79517E4+12E913080 6585-253692+9E5 3-9.017.  1 B1-  1   3 A2-  1  b  aGRP
