#!/bin/sh
# carvelin-cli on disks whose names ignore case though nothing in their
# file system's type says so: no output of a run replaces another.
#
#   tests/cli/case-disks.sh fuse-fat|casefold-ext4 CARVELIN_CLI
#
# fuse-fat: a FAT image mounted through FUSE (fusefat); casefold-ext4: an
# ext4 image with case folding, a folder of it marked to fold case. Exits 77
# (skipped) with a line saying why where the disk cannot be made here.
set -eu

kind=$1
cli=$2
work=$(mktemp -d)
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then
    case "$kind" in
      fuse-fat) fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || true ;;
      *) umount "$mounted" 2>/dev/null || true ;;
    esac
  fi
  rm -rf "$work"
}
trap cleanup EXIT
skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

disk=$work/disk
mkdir "$disk"
case "$kind" in
  fuse-fat)
    command -v fusefat >/dev/null && command -v mkfs.fat >/dev/null ||
      skip "fusefat or mkfs.fat is missing (scripts/install-deps --with-case-disks)"
    [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by this user"
    truncate -s 8M "$work/fat.img"
    mkfs.fat "$work/fat.img" >/dev/null
    fusefat -o rw+ "$work/fat.img" "$disk" >/dev/null 2>&1 || skip "a FUSE mount fails here"
    mounted=$disk
    ;;
  casefold-ext4)
    command -v mkfs.ext4 >/dev/null && command -v chattr >/dev/null || skip "e2fsprogs is missing"
    [ "$(id -u)" -eq 0 ] || skip "mounting an image needs root"
    truncate -s 32M "$work/ext4.img"
    mkfs.ext4 -q -O casefold "$work/ext4.img" 2>/dev/null || skip "mkfs.ext4 makes no case folding"
    mount -o loop "$work/ext4.img" "$disk" 2>/dev/null || skip "this kernel mounts no case-folding ext4"
    mounted=$disk
    mkdir "$disk/folded"
    chattr +F "$disk/folded" 2>/dev/null || skip "a folder cannot be marked to fold case"
    disk=$disk/folded
    ;;
  *)
    echo "usage: case-disks.sh fuse-fat|casefold-ext4 CARVELIN_CLI" >&2
    exit 2
    ;;
esac
# The disk must fold case, or the test shows nothing.
: >"$disk/Probe"
[ -e "$disk/PROBE" ] || skip "the $kind disk made here keeps case apart"
rm "$disk/Probe"

srt() {
  printf '1\r\n00:00:01,000 --> 00:00:02,000\r\n%s\r\n' "$1"
}
expect() {
  file=$1
  text=$2
  [ -f "$file" ] || fail "$file was not written"
  grep -q "$text" "$file" || fail "$file does not hold $text"
}

# Two inputs whose outputs under -o meet in one folder of the disk (a/ and
# A/ are one folder there): the second is numbered, and both are kept.
mkdir -p "$work/P/a" "$work/P/A"
srt lower >"$work/P/a/x.srt"
srt upper >"$work/P/A/x.srt"
(cd "$work" && "$cli" -r -o "$disk/out" P) >"$work/out" 2>"$work/err" ||
  fail "-r -o exited $?: $(cat "$work/err")"
found=$(find "$disk/out" -name 'x.UTF8*.srt' | wc -l)
[ "$found" -eq 2 ] || fail "-r -o wrote $found outputs for two inputs: $(find "$disk/out")"
grep -q 'is an output of an earlier file of this run' "$work/err" ||
  fail "-r -o did not say that it numbered an output"
grep -rq lower "$disk/out" || fail "the output of a/x.srt is lost"
grep -rq upper "$disk/out" || fail "the output of A/x.srt is lost"

# Two classes of one SAMI file that differ only in case.
printf '<SYNC Start=1000><P Class=KR>upper<P Class=kr>lower\r\n' >"$disk/cls.smi"
"$cli" "$disk/cls.smi" >"$work/out" 2>"$work/err" || fail "the SAMI file exited $?"
expect "$disk/cls.KR.srt" upper
expect "$disk/cls.kr.2.srt" lower
echo "$kind: no output replaced another"
