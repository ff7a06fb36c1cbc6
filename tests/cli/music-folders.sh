# SPDX-License-Identifier: MIT
# Sourced by the Windows stages: a folder of MP3s that every sort mode has work in, and a tree's
# files with their checksums, for comparing what two programs left.

# An MP3 of noise with an ID3v1 tag: title, artist, album, each padded to 30 bytes.
mp3() { # path artist album
  head -c 2000 /dev/urandom >"$1"
  LC_ALL=C printf 'TAG%-30.30s%-30.30s%-30.30s%-4.4s%-30.30s\x0c' "t" "$2" "$3" "" "" >>"$1"
}

music() { # directory
  mkdir -p "$1"
  mp3 "$1/abba - waterloo.mp3" "ABBA" "gold"
  mp3 "$1/Ärzte - Junge.mp3" $'\xc4rzte' "jazz ist anders"
  mp3 "$1/die ärzte - Westerland.mp3" "die ärzte" "das ist nicht die ganze wahrheit"
  mp3 "$1/Solo.mp3" "" ""
  head -c 100 /dev/urandom >"$1/Kurz - Datei.mp3"
  mkdir -p "$1/ABBA" "$1/Unter"
  mp3 "$1/Unter/Queen - One.mp3" "Queen" "Innuendo"
}

tree() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k2); }
