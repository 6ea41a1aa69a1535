#!/bin/bash
# A small disk for the Wine session: a tmpfs of SIZE_MIB MiB mounted at
# FOLDER on the host and mapped as drive LETTER in the session's prefix, for
# the runs that need a full disk. The session's system temporary folder
# (C:\windows\temp, where the installer makes its work root) is bound to the
# folder "windows-temp" on it while it is mounted. CTest runs "mount" as a fixture's set-up
# and "unmount" as its clean-up, so nothing stays mounted or mapped after
# the tests, whatever became of them.
#
#   small-disk.sh mount FOLDER SIZE_MIB LETTER
#   small-disk.sh unmount FOLDER LETTER
#
# Mounting needs root (CAP_SYS_ADMIN). Where it is refused, "mount" still
# succeeds: it writes why to FOLDER.unavailable and maps nothing, and the
# test that needs the disk skips with that reason. A mount left by a killed
# run is taken away before a new one is made.
set -uo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
# The file system's name in the mount table: only our own mounts are taken
# away.
SOURCE=orv-small-disk
die() { echo "small disk: $*" >&2; exit 1; }

session_prefix() {
  local env_text
  env_text=$("$HERE/prefix.sh" env) || return 1
  (eval "$env_text"; echo "$WINEPREFIX")
}

# Takes the drive link away when it is ours (a link to FOLDER); leaves
# any other in place and says so.
unmap() {
  local link=$1 folder=$2
  [ -L "$link" ] || return 0
  if [ "$(readlink "$link")" != "$folder" ]; then
    echo "small disk: $link points elsewhere ($(readlink "$link")), left alone" >&2
    return 1
  fi
  rm -f "$link"
}

# The bind of the session's system temporary folder, when there is one.
unbind_system_temp() {
  local prefix=$1 target="$1/drive_c/windows/temp"
  while findmnt -n -M "$target" >/dev/null 2>&1; do
    umount "$target" 2>/dev/null || umount -l "$target" || return 1
  done
  return 0
}

# Every mount of ours at FOLDER (a killed run may have left more than one).
release() {
  local folder=$1 tries
  while findmnt -n -M "$folder" -S "$SOURCE" >/dev/null 2>&1; do
    for tries in 1 2 3 4 5; do
      umount "$folder" 2>/dev/null && break
      sleep 1
    done
    # Still busy (a process kept a file open): detach it from the tree now,
    # the memory goes once the last file is closed.
    findmnt -n -M "$folder" -S "$SOURCE" >/dev/null 2>&1 && { umount -l "$folder" || return 1; }
  done
  if findmnt -n -M "$folder" >/dev/null 2>&1; then
    die "$folder is a mount point of another file system"
  fi
  return 0
}

do_mount() {
  local folder=$1 size=$2 letter=$3 prefix link
  prefix=$(session_prefix) || die "no Wine session"
  link="$prefix/dosdevices/${letter,,}:"
  unmap "$link" "$folder" || die "drive ${letter}: is mapped to something else"
  unbind_system_temp "$prefix" || die "a stale bind of the system temporary folder stays"
  release "$folder" || die "a stale mount at $folder could not be taken away"
  rm -f "$folder.unavailable"
  mkdir -p "$folder" || die "cannot make $folder"
  local refusal
  if ! refusal=$(mount -t tmpfs -o "size=${size}m,mode=0777" "$SOURCE" "$folder" 2>&1); then
    echo "mounting a tmpfs as $(id -un) was refused (it needs root or CAP_SYS_ADMIN):" \
      "${refusal:-no reason given}" > "$folder.unavailable"
    echo "small disk: not available: $(cat "$folder.unavailable")"
    return 0
  fi
  [ -e "$link" ] && { release "$folder"; die "drive ${letter}: is already mapped in $prefix"; }
  ln -s "$folder" "$link" || { release "$folder"; die "cannot map drive ${letter}:"; }
  mkdir -p "$folder/windows-temp" "$prefix/drive_c/windows/temp"
  mount --bind "$folder/windows-temp" "$prefix/drive_c/windows/temp" \
    || { unmap "$link" "$folder"; release "$folder"; die "cannot bind the system temporary folder"; }
  echo "small disk: ${size} MiB at $folder, drive ${letter}: and C:\\windows\\temp in $prefix"
}

do_unmount() {
  local folder=$1 letter=$2 prefix
  # The session may be gone already; its prefix goes with it then.
  local status=0
  if prefix=$(session_prefix 2>/dev/null); then
    unbind_system_temp "$prefix" || status=1
    unmap "$prefix/dosdevices/${letter,,}:" "$folder" || status=1
  fi
  release "$folder" || die "$folder is still mounted"
  rm -f "$folder.unavailable"
  [ ! -d "$folder" ] || rmdir "$folder" || status=1
  echo "small disk: $folder unmounted, drive ${letter}: unmapped"
  return $status
}

case "${1:-}" in
  mount) [ $# -eq 4 ] || die "usage: $0 mount FOLDER SIZE_MIB LETTER"; do_mount "$2" "$3" "$4" ;;
  unmount) [ $# -eq 3 ] || die "usage: $0 unmount FOLDER LETTER"; do_unmount "$2" "$3" ;;
  *) echo "usage: $0 mount FOLDER SIZE_MIB LETTER | unmount FOLDER LETTER" >&2; exit 2 ;;
esac
