// The engine models and car types as the game holds them after start-up:
// every value of every row against the reference rows below, kept in the
// form the rolling stock was first written down in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "sim/cargo_types.h"
#include "sim/rolling_stock.h"
#include "world/world_tables.h"

namespace {

// model, name text, first-last year, reliability, price, upkeep, top speed,
// power, acceleration days, load allowance, fuel use, power kind, run sound,
// departure sound, smoke colour, smoke interval.
const char kEngines[] = R"(
0 717 1829-1851 4 16000 6000 15 4 50 10 321 steam 19 26 0 382
1 718 1831-1853 4 23000 7000 25 4 43 10 330 steam 20 30 0 427
2 719 1833-1855 3 18000 5000 20 7 50 15 250 steam 19 31 0 472
3 3050 1973-9999 4 850000 80000 155 7 27 80 680 electric 23 29 2 552
4 721 1837-1857 4 35000 8000 30 5 49 20 333 steam 19 30 0 382
5 722 1882-1930 7 43000 17000 15 50 41 50 634 steam 20 31 1 617
6 723 1865-1910 7 67000 8000 30 13 46 45 448 steam 19 26 1 682
7 724 1848-1885 6 46000 5000 42 6 40 20 330 steam 20 30 1 682
8 725 1918-1942 7 90000 13000 40 15 42 110 674 steam 19 31 1 552
9 726 1930-1948 6 98000 18000 45 23 37 50 697 steam 20 26 1 617
10 727 1912-1953 7 85000 11000 60 10 37 60 650 steam 19 30 1 682
11 728 1892-1911 4 66000 11000 50 9 37 45 477 steam 20 31 1 747
12 729 1877-1905 7 51000 8000 40 10 36 45 480 steam 19 26 1 552
13 730 1902-1929 6 93000 18000 80 6 20 20 797 steam 20 30 2 807
14 731 1890-1911 3 60000 13000 45 12 45 30 525 steam 19 31 1 682
15 732 1908-1945 5 119000 21000 95 8 28 20 970 steam 20 26 2 977
16 733 1937-1953 5 210000 25000 90 16 36 30 775 steam 19 30 2 722
17 734 1905-1932 8 75000 9000 30 30 42 30 400 steam 20 31 1 617
18 735 1895-1915 5 83000 12000 50 10 29 30 556 steam 19 26 1 682
19 736 1919-1950 7 133000 32000 55 33 28 30 985 steam 20 30 3 977
20 737 1914-1934 8 65000 9000 45 12 43 30 480 steam 19 31 1 552
21 738 1945-9999 7 284000 28000 85 16 20 40 1157 steam 20 26 3 902
22 739 1938-1955 3 255000 28000 103 12 25 72 1418 steam 19 30 7 577
23 740 1937-1952 4 230000 30000 80 22 33 30 966 steam 20 31 2 977
24 741 1941-1955 4 375000 75000 68 49 24 120 1420 steam 19 26 7 467
25 742 1923-1939 6 146000 14000 71 8 19 30 593 steam 20 30 1 617
26 743 1917-1940 7 102000 36000 40 30 28 30 1074 steam 19 31 3 997
27 744 1910-1939 5 98000 38000 50 10 27 130 981 steam 20 26 2 977
28 745 1935-1955 4 200000 19000 126 6 26 65 656 steam 19 30 1 552
29 746 1800-1835 1 10000 6000 10 4 50 30 321 steam 20 31 0 427
30 747 1993-9999 7 478000 18000 70 40 28 30 1116 diesel 21 27 0 650
31 748 1945-1968 6 265000 16000 85 17 22 100 728 diesel 21 28 0 650
32 749 1949-1970 6 337000 18000 110 18 28 25 788 diesel 21 32 0 650
33 750 1958-1975 8 245000 15000 83 33 26 35 799 diesel 21 33 0 650
34 751 1954-1980 7 235000 11000 71 25 29 35 788 diesel 21 27 0 650
35 752 1973-1989 4 292000 18000 103 19 25 30 797 diesel 21 28 0 650
36 753 1972-1994 5 280000 21000 65 30 29 30 623 diesel 21 32 0 650
37 754 1946-1990 5 210000 16000 90 18 29 30 750 diesel 21 33 0 650
38 755 1997-9999 8 492000 35000 75 34 18 30 1133 diesel 21 27 0 650
39 756 1993-9999 6 425000 25000 105 14 15 30 1143 diesel 21 28 0 650
40 757 1968-9999 6 366000 14000 106 8 26 60 865 diesel 21 32 0 650
41 758 1959-1985 4 160000 19000 87 22 24 30 773 diesel 21 33 0 650
42 759 1941-1981 8 119000 18000 56 29 22 30 410 electric 22 25 0 650
43 760 1927-1950 6 95000 6000 40 32 22 30 270 electric 23 29 0 650
44 761 1975-1995 6 226000 17000 93 14 30 30 536 electric 22 25 0 650
45 762 1955-1970 4 86000 8000 31 65 19 30 330 electric 23 29 0 650
46 763 1923-1948 7 47000 7000 31 40 46 30 311 electric 22 25 0 650
47 764 1939-1955 6 210000 24000 68 50 22 30 786 electric 23 29 0 650
48 765 1920-1950 8 61000 11000 35 18 21 60 368 electric 22 25 0 650
49 766 1974-9999 7 390000 17000 85 38 30 30 540 electric 23 29 0 650
50 767 1936-1966 7 97000 16000 93 8 21 30 422 electric 22 25 0 650
51 768 1960-1985 5 370000 22000 70 28 23 30 623 electric 23 29 0 650
52 769 1973-1998 5 310000 19000 85 21 18 30 557 electric 22 25 0 650
53 770 1935-1970 9 285000 19000 100 20 27 30 557 electric 23 29 0 650
54 771 1966-2002 6 650000 66000 130 8 5 30 800 electric 24 25 0 650
55 772 1994-9999 5 1000000 78000 186 8 7 70 1010 electric 24 29 0 650
56 773 1872-1900 4 32000 4000 30 7 44 30 190 steam 20 30 0 747
57 774 1868-1903 6 59000 5000 48 7 38 35 420 steam 20 30 2 552
58 775 1895-1935 3 85000 6000 55 12 40 30 680 electric 23 29 0 650
59 2636 1961-1981 8 480000 15000 100 19 35 30 680 diesel 21 32 0 747
60 2637 2008-9999 6 2500000 200000 280 7 3 70 1800 electric 23 29 2 552
61 2638 1855-1895 4 78000 9000 54 7 41 30 680 steam 20 31 0 650
62 3046 1994-9999 8 1600000 65000 175 12 9 30 850 electric 24 29 0 650
63 3047 1998-9999 6 400000 75000 120 18 15 70 1600 steam 20 31 3 902
64 3048 1999-9999 7 1250000 170000 140 30 28 30 680 electric 23 29 2 552
65 3049 1973-9999 5 750000 72000 155 7 19 30 880 electric 23 29 2 552
)";

// Every car type: row, code, kind and its model or cargo; engines and tenders
// with length, picture and a nonzero draw offset.
const char kCarList[] = R"(
0 sroc_ engine 0, length 22, picture 70
1 troc_ tender 0, length 14, offset 2
2 sbul_ engine 1, length 39, picture 98
3 tbul_ tender 1, length 19, offset 2
4 sdew_ engine 2, length 24, picture 97
5 tdew_ tender 2, length 19
6 etgvx engine 3, length 106, picture 132
7 spru_ engine 4, length 35, picture 100
8 tpru_ tender 4, length 21
9 sshay engine 5, length 63, picture 71, offset -2
10 tshay tender 5, length 27, offset 2
11 s040_ engine 6, length 48, picture 58
12 t040_ tender 6, length 40, offset 2
13 s440_ engine 7, length 42, picture 63, offset -1
14 t440_ tender 7, length 30
15 s060_ engine 8, length 51, picture 59, offset -4
16 t060_ tender 8, length 40, offset 1
17 s080_ engine 9, length 62, picture 60, offset -4
18 t080_ tender 9, length 56
19 s262_ engine 10, length 63, picture 61, offset -4
20 t262_ tender 10, length 46
21 s460_ engine 11, length 51, picture 65
22 t460_ tender 11, length 39
23 s280_ engine 12, length 56, picture 62
24 t280_ tender 12, length 39, offset 2
25 s442_ engine 13, length 63, picture 64, offset -4
26 t442_ tender 13, length 46
27 s480_ engine 14, length 56, picture 68
28 t480_ tender 14, length 39
29 s462_ engine 15, length 69, picture 66
30 t462_ tender 15, length 47, offset 2
31 s464_ engine 16, length 85, picture 67
32 t464_ tender 16, length 62, offset 2
33 s260c engine 17, length 53, picture 86
34 t260c tender 17, length 40, offset 2
35 s260_ engine 18, length 53, picture 87
36 t260_ tender 18, length 41, offset 3
37 s282_ engine 19, length 64, picture 88
38 t282_ tender 19, length 47, offset 2
39 s440b engine 20, length 51, picture 89
40 t440b tender 20, length 42, offset 1
41 s4444 engine 21, length 88, picture 90
42 t4444 tender 21, length 71
43 s464b engine 22, length 78, picture 91
44 t464b tender 22, length 57, offset 2
45 s484_ engine 23, length 87, picture 92
46 t484_ tender 23, length 63
47 s4884 engine 24, length 117, picture 93
48 t4884 tender 24, length 65, offset 1
49 sb12_ engine 25, length 53, picture 94
50 tb12_ tender 25, length 30, offset 1
51 sc13h engine 26, length 56, picture 95
52 tc13h tender 26, length 30, offset 2
53 sc57_ engine 27, length 47, picture 96
54 tc57_ tender 27, length 35
55 small engine 28, length 65, picture 99
56 tmall tender 28, length 39
57 strev engine 29, length 24, picture 101
58 ttrev tender 29, length 15, offset 4
59 d449_ engine 30, length 104, picture 0
60 df3a_ engine 31, length 68, picture 1
61 df3b_ tender 31, length 68, offset 1
62 df7a_ engine 32, length 71, picture 2, offset -1
63 dgp18 engine 33, length 73, picture 3
64 dGP9_ engine 34, length 77, picture 4
65 dsd40 engine 35, length 91, picture 5
66 dSD45 engine 36, length 90, picture 6
67 dPA1_ engine 37, length 90, picture 75
68 d232_ engine 38, length 88, picture 72
69 damd1 engine 39, length 94, picture 73
70 dfp45 engine 40, length 97, picture 74
71 dv200 engine 41, length 78, picture 76
72 e1020 engine 42, length 92, picture 7
73 e1170 engine 43, length 49, picture 8
74 e656a engine 44, length 44, picture 9, offset -5
75 e656b tender 44, length 43, offset 1
76 egen_ engine 45, length 46, picture 10
77 essbe engine 46, length 48, picture 11
78 eae8a engine 47, length 62, picture 77, offset -4
79 eae8b tender 47, length 62
80 ebe46 engine 48, length 78, picture 78
81 ec111 engine 49, length 75, picture 79
82 ee18_ engine 50, length 73, picture 80
83 ee44_ engine 51, length 87, picture 81
84 ee60c engine 52, length 92, picture 82
85 egg1_ engine 53, length 104, picture 83, offset -1
86 eshin engine 54, length 100, picture 84, offset -2
87 ethal engine 55, length 94, picture 85
88 fdin1 cargo 44
89 fdin2 cargo 44
90 fdin3 cargo 44
91 fdin3 cargo 44
92 falum cargo 20
93 FAUTO cargo 8
94 FBAUX cargo 29
95 FCATT cargo 5
96 FCEMT cargo 9
97 fchem cargo 15
98 fcoal cargo 18
99 fcoff cargo 21
100 fcott cargo 11
101 fdies cargo 30
102 ffert cargo 16
103 FFOD1 cargo 10
104 ffod3 cargo 10
105 fgud1 cargo 7
106 fgud3 cargo 7
107 fgrai cargo 19
108 FGRAV cargo 26
109 fhazd cargo 17
110 FORE_ cargo 27
111 flogs cargo 3
112 flumb cargo 2
113 FMAL1 cargo 1
114 FMAL2 cargo 1
115 fmal3 cargo 1
116 FMLK1 cargo 4
117 fmlk3 cargo 4
118 FOIL1 cargo 14
119 foil3 cargo 14
120 fpapr cargo 13
121 FPAS0 cargo 0
122 FPAS1 cargo 0
123 FPAS2 cargo 0
124 fpas3 cargo 0
125 fpas4 cargo 0
126 FPROD cargo 28
127 FPULP cargo 25
128 FRUBB cargo 31
129 FSTEL cargo 6
130 FSUGR cargo 23
131 ftire cargo 22
132 FURAN cargo 24
133 fwool cargo 12
134 svulc engine 56, length 34, picture 102
135 s440x engine 57, length 42, picture 103, offset -1
136 t440x tender 57, length 30, offset 1
137 ebno3 engine 58, length 39, picture 104
138 fcab1 cargo 45
139 fCOA2 cargo 18
140 fCOF2 cargo 21
141 fCOT2 cargo 11
142 fDIE2 cargo 30
143 fGRN2 cargo 19
144 fGRV2 cargo 26
145 fLOG2 cargo 3
146 fLUM2 cargo 2
147 fORE2 cargo 27
148 fPAP2 cargo 13
149 fPRO2 cargo 28
150 fPUL2 cargo 25
151 fSTE2 cargo 6
152 fSUG2 cargo 23
153 fWOO2 cargo 12
154 dc55_ engine 59, length 104, picture 108
155 emag_ engine 60, length 99, picture 106
156 S422_ engine 61, length 49, picture 107
157 t422_ tender 61, length 39
158 ftroo cargo 32
159 fmun_ cargo 33
160 fweap cargo 34
161 falco cargo 35
162 fmety cargo 38
163 fmetg cargo 36
164 fmetr cargo 37
165 fmetb cargo 40
166 fmetg cargo 41
167 fwool cargo 43
168 etgv_ engine 65, length 106, picture 129
169 e412_ engine 64, length 93, picture 124
170 sdbag engine 63, length 79, picture 131
171 tdbag tender 63, length 41
172 fmetb cargo 39
173 fmety cargo 42
174 euro_ engine 62, length 107, picture 138
)";

// row, code, model, smoke offset, smoke height of the steam engines.
const char kSmoke[] = R"(
0 sroc_ 0 7 46
2 sbul_ 1 2 36
4 sdew_ 2 10 38
7 spru_ 4 7 42
9 sshay 5 23 58
11 s040_ 6 13 54
13 s440_ 7 12 54
15 s060_ 8 19 54
17 s080_ 9 21 54
19 s262_ 10 21 54
21 s460_ 11 15 54
23 s280_ 12 15 46
25 s442_ 13 21 54
27 s480_ 14 14 54
29 s462_ 15 24 48
31 s464_ 16 26 48
33 s260c 17 14 46
35 s260_ 18 16 46
37 s282_ 19 24 46
39 s440b 20 17 44
41 s4444 21 34 44
43 s464b 22 24 48
45 s484_ 23 31 54
47 s4884 24 35 54
49 sb12_ 25 15 44
51 sc13h 26 17 48
53 sc57_ 27 18 46
55 small 28 19 44
57 strev 29 -4 52
134 svulc 56 12 34
135 s440x 57 13 44
156 S422_ 61 14 48
170 sdbag 63 19 44
)";

// row, code, cargo, length, empty weight, loaded weight, first-last year,
// picture, draw offset, load frames of the cargo cars.
const char kCars[] = R"(
88 fdin1 44 53 10 15 1846-1892 22 -1 1
89 fdin2 44 70 20 30 1893-1920 23 0 1
90 fdin3 44 104 25 40 1921-9999 24 1 1
91 fdin3 44 104 25 40 9999-9999 24 1 1
92 falum 20 62 15 45 1800-9999 12 0 1
93 FAUTO 8 74 30 45 1800-9999 13 0 0
94 FBAUX 29 63 25 65 1800-9999 14 0 1
95 FCATT 5 46 15 30 1800-9999 15 1 1
96 FCEMT 9 39 15 30 1800-9999 16 0 1
97 fchem 15 62 25 40 1800-9999 17 0 1
98 fcoal 18 61 25 65 1909-9999 18 0 1
99 fcoff 21 73 20 50 1911-9999 19 0 1
100 fcott 11 73 20 55 1902-9999 20 0 1
101 fdies 30 62 20 45 1912-9999 21 0 1
102 ffert 16 46 20 35 1800-9999 25 1 0
103 FFOD1 10 51 10 25 1800-1900 26 0 1
104 ffod3 10 63 20 45 1901-9999 27 0 1
105 fgud1 7 60 10 25 1800-1940 56 0 1
106 fgud3 7 74 15 50 1941-9999 30 1 1
107 fgrai 19 52 20 40 1890-9999 28 0 1
108 FGRAV 26 63 25 65 1907-9999 29 0 1
109 fhazd 17 47 20 45 1800-9999 31 0 1
110 FORE_ 27 39 15 45 1896-9999 41 0 1
111 flogs 3 60 10 45 1893-9999 32 0 0
112 flumb 2 73 15 40 1895-9999 33 1 1
113 FMAL1 1 54 10 15 1800-1897 34 0 1
114 FMAL2 1 85 20 30 1898-1925 35 0 1
115 fmal3 1 102 25 40 1926-9999 36 0 1
116 FMLK1 4 39 15 30 1800-1909 37 1 1
117 fmlk3 4 62 20 45 1910-9999 38 0 1
118 FOIL1 14 37 15 30 1800-1900 39 0 1
119 foil3 14 61 20 45 1901-9999 40 0 1
120 fpapr 13 60 20 50 1917-9999 42 0 1
121 FPAS0 0 49 5 10 1800-1845 43 1 1
122 FPAS1 0 53 10 15 1846-1897 55 0 1
123 FPAS2 0 85 20 30 1898-1930 44 0 1
124 fpas3 0 104 25 40 1931-1960 45 0 1
125 fpas4 0 104 25 40 1961-9999 46 -2 0
126 FPROD 28 62 15 40 1902-9999 47 0 1
127 FPULP 25 75 20 55 1908-9999 48 0 1
128 FRUBB 31 52 15 35 1800-9999 49 1 1
129 FSTEL 6 60 10 45 1898-9999 50 0 1
130 FSUGR 23 56 25 55 1916-9999 51 0 1
131 ftire 22 61 25 50 1800-9999 54 0 1
132 FURAN 24 39 15 30 1800-9999 52 0 1
133 fwool 12 74 35 55 1909-9999 53 -1 1
138 fcab1 45 55 20 20 1800-9999 105 0 0
139 fCOA2 18 48 15 35 1800-1908 109 0 1
140 fCOF2 21 57 15 35 1800-1912 110 0 1
141 fCOT2 11 56 15 35 1800-1903 111 0 1
142 fDIE2 30 48 15 30 1800-1911 112 0 1
143 fGRN2 19 41 10 25 1800-1889 113 0 1
144 fGRV2 26 49 15 35 1800-1906 114 0 1
145 fLOG2 3 41 5 25 1800-1892 115 0 1
146 fLUM2 2 43 10 25 1800-1894 116 0 1
147 fORE2 27 31 10 25 1800-1895 117 0 1
148 fPAP2 13 47 10 25 1800-1916 118 0 1
149 fPRO2 28 50 10 25 1800-1901 119 0 1
150 fPUL2 25 51 10 25 1800-1907 120 0 1
151 fSTE2 6 46 10 25 1800-1897 121 0 1
152 fSUG2 23 43 15 30 1800-1915 122 0 1
153 fWOO2 12 58 15 35 1800-1908 123 0 1
158 ftroo 32 92 25 40 1800-9999 126 -1 1
159 fmun_ 33 78 15 50 1800-9999 127 -1 1
160 fweap 34 73 15 35 1800-9999 125 -1 0
161 falco 35 62 15 50 1800-9999 128 -1 1
162 fmety 38 82 20 35 1800-9999 136 -1 1
163 fmetg 36 82 20 35 1800-9999 134 -1 1
164 fmetr 37 82 20 35 1800-9999 133 -1 1
165 fmetb 40 82 20 35 1800-9999 135 -1 1
166 fmetg 41 82 20 35 1800-9999 134 -1 1
167 fwool 43 74 35 55 1800-9999 53 -1 1
172 fmetb 39 82 20 35 1800-9999 135 -1 1
173 fmety 42 82 20 35 1800-9999 137 -1 1
)";

// Shared fixture of the three tests here. The tables they read are program globals that no test
// changes and nothing puts back afterwards, so a test depends on its own set-up call and not on
// which test ran before it.
class RollingStock : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture and calls this before each TEST_F, so when the whole file
  // runs in one process the tables are derived three times. The expected values therefore have to
  // hold after a repeated call as well as after the first.
  void SetUp() override { DeriveWorldTables(); }
};

// The text is copied into the stream's own string, so the returned stream does not point into the
// literal and can be read to its end independently. The reading loops take one table row per line
// from it.
std::istringstream Lines(const char* text) { return std::istringstream(text); }

// Walks kEngines in step with gEngineModels: the row number in the text is first checked against a
// running count and then used as the index. A row that cannot be read stops the test, while a
// wrong value only records a failure, so one run reports all the differing columns of the rows it
// reaches.
TEST_F(RollingStock, EveryEngineModelAsPublished) {
  std::istringstream in = Lines(kEngines);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // The raw string opens with a line break straight after its bracket, so the first line read is
    // empty and has to be passed over. The break after the last row gives no extra line, because
    // getline then finds nothing left to read.
    if (line.empty()) continue;
    int m, text, first, last, rel, price, upkeep, top, power, accel, allowance, fuel, run, dep, colour, interval;
    // Fifteen characters and the terminator, matching the %15s below. The two sizes have to change
    // together.
    char kind[16];
    // The years are split by the literal hyphen in the format: from "1829-1851" the first %d stops
    // at the hyphen, the format consumes it, and the second %d reads 1851. Were the hyphen left
    // out of the format, the second number would be read as -1851. All 17 fields must convert, and
    // the fatal assert leaves the test otherwise, since the remaining variables would hold no
    // value.
    ASSERT_EQ(sscanf(line.c_str(), "%d %d %d-%d %d %d %d %d %d %d %d %d %15s %d %d %d %d", &m, &text, &first, &last, &rel, &price,
                     &upkeep, &top, &power, &accel, &allowance, &fuel, kind, &run, &dep, &colour, &interval),
              17)
        << line;
    // Requires the rows to run 0, 1, 2 and so on without a gap or a repeat, which is what lets m
    // serve as the index below. The macro evaluates its arguments once, so the count rises by one
    // per row.
    ASSERT_EQ(m, rows++);
    // Adds the row's text to any failure message until the end of this pass of the loop, so the
    // plain comparisons below need no message of their own.
    SCOPED_TRACE(line);
    const EngineModel e = gEngineModels[m];
    // The name text is not a field of the model: it sits in a separate array that has to stay in
    // the same order as gEngineModels.
    EXPECT_EQ(gEngineNameTexts[m], text);
    // The reference rows have no column for this flag, so the one exception is written here. Model
    // 6 is expected to be disabled, yet its other values are still compared like those of any
    // other model.
    EXPECT_EQ(e.enabled, m == 6 ? 0 : 1);
    EXPECT_EQ(e.firstYear, first);
    EXPECT_EQ(e.lastYear, last);
    EXPECT_EQ(e.reliability, rel);
    EXPECT_EQ(e.price, price);
    EXPECT_EQ(e.upkeep, upkeep);
    EXPECT_EQ(e.topSpeed, top);
    EXPECT_EQ(e.power, power);
    EXPECT_EQ(e.accelDays, accel);
    EXPECT_EQ(e.loadAllowance, allowance);
    EXPECT_EQ(e.fuelUse, fuel);
    // The table spells the power kind as a word and the model holds a constant. Steam and diesel
    // are matched by name and what remains is taken as electric, so a further kind of power would
    // need its own branch here.
    EXPECT_EQ(e.powerKind, std::string(kind) == "steam" ? POWER_STEAM : std::string(kind) == "diesel" ? POWER_DIESEL : POWER_ELECTRIC);
    EXPECT_EQ(e.runSound, run);
    EXPECT_EQ(e.departureSound, dep);
    EXPECT_EQ(e.smokeColour, colour);
    EXPECT_EQ(e.smokeInterval, interval);
  }
  // The loop checks only the rows the text contains, so this is what notices a table that has
  // grown or a reference list cut short. The last row is 65, which leaves the count at 66.
  EXPECT_EQ(rows, kEngineModelCount);
}

// Checks gCarTypes in three passes. The full list settles class, model or cargo, and the engine
// and tender columns; the smoke list then covers the steam engines and, by their absence, all
// other rows; the last list supplies the measures of the cargo cars, which the first pass skips. A
// new car type needs a row in the first list and, depending on its kind, in one of the others.
TEST_F(RollingStock, EveryCarTypeAsPublished) {
  // The list: kind, model or cargo, and the engine and tender columns.
  std::istringstream in = Lines(kCarList);
  std::string item;
  int rows = 0;
  while (std::getline(in, item)) {
    if (item.empty()) continue;
    int row, n;
    char code[8], kind[8];
    // Reads only the part that all rows share. In "0 sroc_ engine 0, length 22, picture 70" the
    // last %d stops at the comma, giving row 0, code sroc_, kind engine and number 0; the named
    // columns after it are picked up further down. The widths of 7 leave room for the terminator
    // in the two 8-byte buffers.
    ASSERT_EQ(sscanf(item.c_str(), "%d %7s %7s %d", &row, code, kind, &n), 4) << item;
    ASSERT_EQ(row, rows++);
    SCOPED_TRACE(item);
    const CarType c = gCarTypes[row];
    // Compares the characters, not the addresses, and capitals count: the list deliberately mixes
    // forms such as FCATT and fchem, which must be kept as they stand.
    EXPECT_STREQ(c.code, code);
    const std::string k = kind;
    // For a cargo car the number is its cargo, and the model field must hold 255, which lies
    // beyond the 66 model numbers. The row ends here because its length, weights, years and
    // picture are listed in kCars and compared in the third pass.
    if (k == "cargo") {
      EXPECT_EQ(c.carClass, CAR_CARGO);
      EXPECT_EQ(c.cargo, n);
      EXPECT_EQ(c.engineModel, 255);
      continue;
    }
    EXPECT_EQ(c.carClass, k == "engine" ? CAR_ENGINE : CAR_TENDER);
    // A tender carries the number of the engine model it belongs to, so two rows may name the same
    // model: rows 0 and 1 are the engine and the tender of model 0.
    EXPECT_EQ(c.engineModel, n);
    EXPECT_EQ(c.cargo, kCargoNone);
    // Engines and tenders share one fixed weight, the same empty and loaded, so the list has no
    // column for it.
    EXPECT_EQ(c.emptyWeight, 30);
    EXPECT_EQ(c.loadedWeight, 30);
    // These stand in for a part the row does not name. Tender rows give no picture and must hold
    // 65535, and an offset is written only when it is not zero. A length is expected in all engine
    // and tender rows; if one were left out, -1 would be compared and the mismatch would show.
    int length = -1, picture = 65535, offset = 0;
    // Each part is found by its key word, so optional parts may be absent without shifting the
    // others. Row 9 yields 63, 71 and -2 for length, picture and offset; row 3, which has no
    // picture, yields 19, 65535 and 2.
    const char* at = strstr(item.c_str(), "length ");
    if (at) sscanf(at, "length %d", &length);
    if ((at = strstr(item.c_str(), "picture "))) sscanf(at, "picture %d", &picture);
    if ((at = strstr(item.c_str(), "offset "))) sscanf(at, "offset %d", &offset);
    EXPECT_EQ(c.length, length);
    EXPECT_EQ(c.picture, picture);
    EXPECT_EQ(c.drawOffset, offset);
    // The years are not repeated in the list: an engine or tender must have those of its model, so
    // row 1, the tender of model 0, has 1829 to 1851. The years themselves are checked against the
    // reference rows by the engine test.
    EXPECT_EQ(c.firstYear, gEngineModels[n].firstYear);
    EXPECT_EQ(c.lastYear, gEngineModels[n].lastYear);
    EXPECT_EQ(c.imageRefs, 0);
  }
  // Rows 0 to 174 make 175. Without this, car types added after the last listed row would go
  // unchecked.
  EXPECT_EQ(rows, kCarTypeCount);

  // The steam engines' smoke; every other row makes none.
  int smokeRows[kCarTypeCount] = {};
  std::istringstream smoke = Lines(kSmoke);
  std::string line;
  while (std::getline(smoke, line)) {
    if (line.empty()) continue;
    int row, model, offset, height;
    char code[8];
    // Row numbers have gaps in this list, as tenders and engines without steam are left out, so
    // there is no running count to compare with. The code and model checks below confirm that the
    // number points at the intended car.
    ASSERT_EQ(sscanf(line.c_str(), "%d %7s %d %d %d", &row, code, &model, &offset, &height), 5) << line;
    smokeRows[row] = 1;
    EXPECT_STREQ(gCarTypes[row].code, code);
    EXPECT_EQ(gCarTypes[row].engineModel, model);
    // The offset may be negative, as in row 57 with -4, so the field has to keep its sign.
    EXPECT_EQ(gCarTypes[row].smokeOffset, offset) << line;
    EXPECT_EQ(gCarTypes[row].smokeHeight, height) << line;
  }
  // Runs over the whole table, not just the listed rows: a tender such as row 1 must have the flag
  // at 0 and no smoke height, even though its engine in row 0 has both.
  for (int r = 0; r < kCarTypeCount; ++r) {
    EXPECT_EQ(gCarTypes[r].steamSmoke, smokeRows[r]) << r;
    if (!smokeRows[r]) {
      EXPECT_EQ(gCarTypes[r].smokeHeight, 0) << r;
    }
  }

  // The cargo cars' columns.
  std::istringstream cars = Lines(kCars);
  // Counts the rows read, apart from their numbers, because the cargo cars do not stand together:
  // the numbers jump from 133 to 138, from 153 to 158 and from 167 to 172.
  int cargoRows = 0;
  while (std::getline(cars, line)) {
    if (line.empty()) continue;
    int row, cargo, length, empty, loaded, first, last, picture, offset, frames;
    char code[8];
    ASSERT_EQ(sscanf(line.c_str(), "%d %7s %d %d %d %d %d-%d %d %d %d", &row, code, &cargo, &length, &empty, &loaded, &first, &last,
                     &picture, &offset, &frames),
              11)
        << line;
    ++cargoRows;
    SCOPED_TRACE(line);
    const CarType c = gCarTypes[row];
    EXPECT_STREQ(c.code, code);
    // The cargo was already compared in the first pass. Repeating it here ties the two reference
    // lists together, so an edit to only one of them fails.
    EXPECT_EQ(c.cargo, cargo);
    EXPECT_EQ(c.length, length);
    EXPECT_EQ(c.emptyWeight, empty);
    EXPECT_EQ(c.loadedWeight, loaded);
    EXPECT_EQ(c.firstYear, first);
    EXPECT_EQ(c.lastYear, last);
    EXPECT_EQ(c.picture, picture);
    EXPECT_EQ(c.drawOffset, offset);
    EXPECT_EQ(c.loadFrames, frames);
  }
  // Rows 88 to 133 are 46, 138 to 153 are 16, 158 to 167 are 10, and 172 and 173 are 2, together
  // 74. These are the same rows that kCarList marks as cargo, so a cargo car added there needs its
  // columns in kCars and a new total here.
  EXPECT_EQ(cargoRows, 74);
}

// The test rests on the codes alone and does not compare pictures. Rows 162 and 173, for instance,
// share the code fmety while their picture numbers are 136 and 137.
TEST_F(RollingStock, FiveRowsShareAnotherRowsImages) {
  // Holding std::string makes the set compare the text; with plain character pointers, two rows of
  // equal code would count as different entries.
  std::set<std::string> codes;
  for (const CarType& c : gCarTypes) codes.insert(c.code);
  // Five codes occur twice: fdin3 in rows 90 and 91, fwool in 133 and 167, fmety in 162 and 173,
  // fmetg in 163 and 166, and fmetb in 165 and 172. The 175 rows therefore leave 170 distinct
  // codes, and a new car type changes this number only if its code is new.
  EXPECT_EQ(codes.size(), 170u);
}

}  // namespace
