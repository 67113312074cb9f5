#!/usr/bin/env bash
# The main road (tests/e2e/main_road/main_road.script) on the sample
# scenario: the train loads at the first station and delivers at the second
# within the year; every listed revenue equals this test's own computation
# from the listed distance, days and year; categories 0 and 1 of the
# company's income equal the sum of the trains' revenue statistics; the trip
# reports reach the history; lines naming a missing train or station change
# nothing; two runs give identical traces.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
script="$FVN_SOURCE_DIR/tests/e2e/main_road/main_road.script"

expect_status 0 "$FVNTOOL_BIN" world run --seed 1830 --trace a.trace "$script"
cp out.txt a.txt
cp main_road.gm2 a.gm2
expect_status 0 "$FVNTOOL_BIN" world run --seed 1830 --trace b.trace "$script"
cmp -s a.txt out.txt || fail "two runs listed different deliveries or books"
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical' out.txt || fail "two runs differ: $(cat out.txt)"

# Passengers from the first station (2) delivered at the second (3), in 1830.
grep -q '^delivery 1830-.* cargo=0 from=2 to=3 ' a.txt || fail "no delivery from the first station to the second: $(grep -E '^(delivery|train|station) ' a.txt)"

# Each revenue, computed here from the listed values and the cargo table
# (single-precision factors as the rules give them; modifiers neutral).
expect_status 0 "$FVNTOOL_BIN" tables cargo
cp out.txt cargo.txt
perl -e '
  sub f32 { unpack("f", pack("f", $_[0])) }
  my (%rate, %life, %w);
  open(my $t, "<", "cargo.txt") or die;
  while (<$t>) {
    next unless /^cargo (\d+) \d+ \d+ (\d+) (\d+) \d+ (\S+)/;
    ($rate{$1}, $life{$1}, $w{$1}) = ($2, $3, f32($4));
  }
  my @nodemand = ([0.8, 0.55, 0.4], [0.8, 0.5, 0.2]);
  my @digit = (0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4);
  my @player = (0.75, 0.8, 0.85, 0.9, 0.95, 1.0, 1.05, 1.1, 1.15, 1.2, 1.25);
  my @economy = (0.8, 0.9, 1.0, 1.1, 1.2);
  my $n = 0;
  open(my $in, "<", "a.txt") or die;
  while (<$in>) {
    next unless /^delivery /;
    my %d = /(\w+)=(\S+)/g;
    die "not a human company: $_" unless $d{human} == 1;
    my ($c, $R, $year) = ($d{cargo}, $d{R}, $d{year});
    my $f = $d{pricing} ? f32($digit[$d{digit}]) : 1;
    my $rev;
    if ($d{from} == $d{to}) { $rev = 0; }
    elsif ($d{demanded}) { $rev = int($rate{$c} * $f); }
    else {
      $rev = int($rate{$c} * f32($nodemand[1][$d{difficulty}]));
      $rev = ($R * $rev) >> 4 if $d{difficulty} > 1 && $R <= 15;
    }
    $rev = int(($R + 1) * $rev / 21) if $rev != 0 && $R <= 19;
    my $yf = $year <= 1999 ? $year - 1800 : 200;
    my $l = f32(1.4 * $R / (f32(0.5 * $yf) + 15) * $w{$c} + (1 - $w{$c}));
    my $e0 = int($life{$c} * $l);
    my $y = $year < 2000 ? $year : 2000;
    my $era = $y <= 1849 ? 3 * $y - 3700 : $y > 1920 ? 1920 + (($y - 1920) >> 1) : $y;
    my $e = int($e0 + $e0 * (1960 - $era) / 200);
    $e = 1 if $e < 1;
    my $days = $d{waited} + $d{travelled};
    my $g = ($e - $days) / $e;
    $g = 0 if $g < 0;
    my $h = f32(0.7 * $g + 0.3);
    $rev = int($rev * $h * $l);
    $rev = int($rev * $l);
    $rev = int($rev * f32($player[$d{level}]));
    $rev = int($rev * f32($economy[$d{economy}]));
    $rev = int($rev * $d{efficiency});
    for my $threshold (80000, 120000, 180000, 250000) {
      last if $rev <= $threshold;
      $rev -= ($rev - $threshold) >> 2;
    }
    die "listed $d{revenue}, computed $rev: $_" unless $rev == $d{revenue};
    $n++;
  }
  die "no deliveries listed\n" unless $n;
  print "$n deliveries checked\n";
' > check.txt 2>&1 || fail "$(cat check.txt)"

# Categories 0 and 1 against the trains' lifetime revenue statistics.
income=$(awk '/^income 1 / { for (i = 3; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } printf "%.2f", v[0] + v[1] }' a.txt)
trains=$(awk '/^train / && / company=1 / { for (i = 1; i <= NF; i++) if ($i ~ /^lifetime=/) { split($i, kv, "="); s += kv[2] } } END { printf "%.2f", s }' a.txt)
[ -n "$income" ] || fail "no income line"
[ "$income" = "$trains" ] || fail "categories 0 and 1 make $income, the trains' revenue $trains"
awk -v s="$trains" 'BEGIN { exit !(s > 0) }' || fail "the trains earned nothing"

# The trip reports reach the local company's history.
grep -q '^report 0 train=1 ' a.txt || fail "no trip report in the history: $(grep '^report' a.txt)"

# Without the lines that name a missing train or station the run is the same.
grep -v '=9\b' "$script" > without.script
[ "$(grep -c '=9' without.script || true)" -eq 0 ] || fail "the missing ids were not taken out"
expect_status 0 "$FVNTOOL_BIN" world run --seed 1830 --trace c.trace without.script
expect_status 0 "$FVNTOOL_BIN" world compare a.trace c.trace
grep -q '^identical' out.txt || fail "lines naming a missing train or station changed the run: $(cat out.txt)"
cmp -s a.gm2 main_road.gm2 || fail "lines naming a missing train or station changed the saved game"
