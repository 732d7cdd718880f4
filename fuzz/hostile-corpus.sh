#!/usr/bin/env bash
# Generates a corpus of hostile task files into a folder outside the
# repository and runs each through chronalis-export --events --png. Every
# file must end within the time limit, with no crash and no sanitizer report
# (build the tool with scripts/ci-sanitize.sh to see those).
#
#   fuzz/hostile-corpus.sh TOOL [FOLDER]
#
#   TOOL        the chronalis-export to run
#   FOLDER      where the files go (default: a new folder under /tmp)
#   LIMIT       seconds per file (default 10)
#   KEEP=1      keep the folder afterwards
set -euo pipefail
TOOL=$(realpath "$1")
DIR=${2:-$(mktemp -d /tmp/chronalis-hostile-XXXXXX)}
LIMIT=${LIMIT:-10}
mkdir -p "$DIR/files" "$DIR/out"
# A sanitizer build of the tool runs with the asan preset's options.
# intercept_tls_get_addr=0: LeakSanitizer's tracer otherwise crashes in
# this glibc's dynamic thread-local storage on runs that start threads.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(realpath "$(dirname "$0")/../scripts/lsan.supp"):print_suppressions=0}
cd "$DIR/files"

# --- Files written out in full ---------------------------------------------
: > empty.txt
printf 'CPU0\n' > label-only.txt
printf ' \n\t\r\n\v\f ' > white-space-only.txt
head -c 65536 /dev/zero > nul-bytes.bin
printf 'CPU\r1 a 5 0 1 0 1\r2 b 10 0 2 0 2\r' > cr-only.txt
printf 'CPU\r\n1 a 5 0 1 0 1\r\n2 b 10 0 2 0 2\r\n' > crlf.txt
printf 'CPU\n1 a 5 0 1 0 1\n2 b 10 0 2 1e' > ends-in-exponent.txt
printf 'CPU\n1 a 5 0 1 0 1\n2 b 1' > ends-in-record.txt
printf 'CPU\n1 a inf 0 1 0 1\n' > inf.txt
printf 'CPU\n1 a 5 nan 1 0 1\n' > nan.txt
printf 'CPU\n1 a 0x10 0 1 0 1\n' > hex.txt
printf 'CPU\n1 a 1e308 0 1e308 1e308 1\n' > max-period.txt
printf 'CPU\n1 a 1 0 0.5 0 1\n2 b 1e308 0 1 0 2\n' > max-beside-one.txt
printf 'CPU\n1 a 1 0 0.5 0 1\n2 b 1e300 0 1 0 2\n' > 1e300-beside-one.txt
printf 'CPU\n1 a 1e-5 0 0 0 1\n2 b 1e5 0 1 0 2\n' > 1e-5-beside-1e5.txt
printf 'CPU\n1 a 1e-308 0 1 0 1\n' > min-period.txt
printf 'CPU\n1 a 1e-308 0 1 0 1\n2 b 4.9e-324 0 1 0 2\n3 c 0 0 0 0 3\n4 d -1e308 -1e308 -1e308 0 4\n' > unusable.txt
printf 'CPU\n1 a 0 0 1 0 1\n2 b -5 0 1 0 2\n3 c 10 -3 0 0 3\n4 d 12 0 -2 0 4\n' > zero-negative.txt
printf 'CPU\n1 fast 1 0 0.5 0 2\n2 slow 300 0 1e300 0 1\n' > buffer-overflow.txt
printf 'CPU\n1 a 1 0 1e308 0 2\n2 b 1 0 1e308 0 1\n3 c 2 0 1e308 0 0\n' > infinite-ends.txt
printf 'CPU\n4294967296 a 5 0 1 0 1\n' > id-beyond-32-bits.txt
printf 'CPU\n1 a 5 0 1 0 99999999999\n' > priority-beyond-32-bits.txt
printf 'CPU\n1 a 1.00001e-5 0 1e-6 0 1\n2 b 1e-5 0 1e-6 0 2\n' > smallest-usable-period.txt
printf 'CPU\n1 a 1 0 0.5 0 3\n2 b 1 0 1000 0 2\n3 c 1 0 1000 0 1\n4 d 300 0 1 0 0\n' > spanning-storm.txt
printf 'CPU\n1 hi 1 0 0.5 0 7\n2 m1 300 0 200 0 6\n3 m2 300 0 200 0 5\n4 m3 300 0 200 0 4\n5 long 30000 0 1 0 0\n' > message-storm.txt
printf 'CPU\n1 a 5 5 5 0 1\n2 b 5 5 5 0 2\n3 c 5 5 5 0 3\n' > full-utilisation-ties.txt
printf 'CPU\n1 a 0.1 0 0.05 0 1\n2 b 0.3 0 0.1 0 2\n3 c 0.7 0 0.2 0 3\n' > fractional-periods.txt
{ printf '%s' "$(head -c 1000 /dev/zero | tr '\0' L)"; printf '\n1 %s 5 0 1 0 1\n' "$(head -c 1000 /dev/zero | tr '\0' n)"; } > long-tokens.txt
{ printf 'CPU\n'; head -c 10000000 /dev/zero | tr '\0' 1; printf ' a 5 0 1 0 1\n'; } > ten-megabyte-number.txt
{ printf 'CPU\n1 a '; head -c 10000000 /dev/zero | tr '\0' 0; printf '5 0 1 0 1\n'; } > ten-megabyte-leading-zeros.txt
{ printf 'CPU'; head -c 10000000 /dev/zero | tr '\0' '\n'; } > ten-megabytes-of-newlines.txt

# --- Generated files (awk, fixed seeds, so the corpus is the same each time)
awk 'BEGIN {
  srand(1)
  printf "CPU\n" > "hundred-thousand-tasks.txt"
  for (i = 0; i < 100000; i++)
    printf "%d Task%06d_with_a_long_name_that_pads_the_record %d 0 0.01 0 %d\n", i, i, 1 + i % 500, i > "hundred-thousand-tasks.txt"
  printf "CPU\n" > "million-tasks.txt"
  for (i = 0; i < 1000000; i++)
    printf "%d t %d 0 0.1 0 %d\n", i, 1 + i % 7, i > "million-tasks.txt"
  printf "CPU\n" > "three-thousand-equal-tasks.txt"
  for (i = 0; i < 3000; i++)
    printf "%d t%d 10 0 0.1 0 %d\n", i, i, i > "three-thousand-equal-tasks.txt"
}'

# Random binary files.
awk 'BEGIN {
  for (f = 0; f < 10; f++) {
    srand(100 + f)
    name = sprintf("binary-%02d.bin", f)
    n = 1000 + int(rand() * 60000)
    for (i = 0; i < n; i++) printf "%c", int(rand() * 256) > name
  }
}'

# Task sets drawn from values at the edges of the model, some mixed with
# stray characters.
awk 'BEGIN {
  split("0 -1 -1e308 4.9e-324 1e-308 1e-6 1e-5 1.00001e-5 1e-4 0.001 0.1 0.3 1 2 3 7.5 10 12 100 500 1000 1e4 1e5 1e6 1e8 1e300 1e308", P, " ")
  split("0 -5 -1e308 1e-7 1e-6 0.001 0.5 1 2 5 100 1e4 1e6 1e300 1e308", C, " ")
  split("0 0 0 -3 1e-6 1 5 1e5 1e308", D, " ")
  split("inf nan 0x1p4 1e +. - 1..2 1e+ 12abc", JUNK, " ")
  np = length(P); nc = length(C); nd = length(D); nj = length(JUNK)
  for (f = 0; f < 300; f++) {
    srand(1000 + f)
    name = sprintf("edges-%03d.txt", f)
    n = 1 + int(rand() * 12)
    printf "P%d\n", f > name
    for (i = 0; i < n; i++) {
      p = P[1 + int(rand() * np)]; c = C[1 + int(rand() * nc)]; d = D[1 + int(rand() * nd)]
      if (rand() < 0.03) p = JUNK[1 + int(rand() * nj)]
      printf "%d t%d %s %s %s 0 %d%s", i, i, p, d, c, int(rand() * 20) - 10, (rand() < 0.2 ? "\r\n" : "\n") > name
    }
  }
}'

# Ordinary task sets of growing size: the work approaches the event budget.
awk 'BEGIN {
  for (f = 0; f < 40; f++) {
    srand(5000 + f)
    name = sprintf("sized-%02d.txt", f)
    n = 2 + int(rand() * (f < 20 ? 30 : 300))
    shortest = (f % 4 == 0) ? 0.001 : (f % 4 == 1 ? 0.01 : (f % 4 == 2 ? 0.1 : 1))
    longest = shortest * 10 ^ (1 + int(rand() * 6))
    printf "CPU\n" > name
    for (i = 0; i < n; i++) {
      p = shortest * (longest / shortest) ^ rand()
      printf "%d t%d %.6g 0 %.6g 0 %d\n", i, i, p, p * (0.2 + rand()) / n, i > name
    }
  }
}'

# --- The run -------------------------------------------------------------
total=0
bad=0
for f in *; do
  total=$((total + 1))
  out="$DIR/out/$f"
  start=$(date +%s.%N)
  set +e
  QT_QPA_PLATFORM=offscreen timeout "$LIMIT" "$TOOL" --events "$f" --png "$out.png" > "$out.stdout" 2> "$out.stderr"
  status=$?
  set -e
  elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  verdict=ok
  if [ "$status" -eq 124 ]; then verdict="HANG (over $LIMIT s)";
  elif [ "$status" -gt 1 ]; then verdict="EXIT $status";
  elif grep -qE "AddressSanitizer|LeakSanitizer|runtime error|UndefinedBehaviorSanitizer" "$out.stderr"; then verdict="SANITIZER REPORT"; fi
  printf '%-45s %6s s  exit %3d  %s\n' "$f" "$elapsed" "$status" "$verdict" >> "$DIR/summary.txt"
  if [ "$verdict" != ok ]; then
    bad=$((bad + 1))
    echo "$f: $verdict"
  fi
  rm -f "$out.stdout" "$out.png"
done

echo "$total files, $bad with a problem; times per file in $DIR/summary.txt"
sort -k2 -n -r "$DIR/summary.txt" | head -5
if [ "${KEEP:-0}" != 1 ] && [ "$bad" -eq 0 ]; then rm -rf "$DIR/files" "$DIR/out"; fi
[ "$bad" -eq 0 ]
