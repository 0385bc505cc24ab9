#!/usr/bin/env bash
# completion_check.sh CLI_DIR SOURCE_DIR [BUILD_DIR]: the bash completion of inkvault, run as
# bash runs it: commands, options, .qlxivl files, the sealed file's recipient addresses and, with
# BUILD_DIR (whose xdg/ switches the built provider on), the folders of the mail store.
set -uo pipefail
cli_dir=$(cd "$1" && pwd) source=$(cd "$2" && pwd) build=${3:+$(cd "$3" && pwd)}
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck disable=SC1091
source "$source/data/completion/inkvault" || exit 1
export PATH=$cli_dir:$PATH
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source/examples/welcome.qlxivl" "$scratch/mail.qlxivl"
touch "$scratch/notes.txt"
mkdir "$scratch/folder"
cd "$scratch" || exit 1
failures=0

# complete LINE: the words offered for the end of LINE, one per line, sorted. The words of LINE
# are separated by spaces, or by "|" when it holds one (for words with spaces).
complete_line() {
  COMP_LINE=${1//|/ }
  COMP_POINT=${#COMP_LINE}
  if [[ $1 == *'|'* ]]; then
    IFS='|' read -r -a COMP_WORDS <<<"$1"
  else
    read -r -a COMP_WORDS <<<"$1"
  fi
  [[ $1 == *' ' && $1 != *'|'* ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _inkvault inkvault "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect LINE WORD... : every WORD is offered; a WORD written !WORD must not be.
expect() {
  local line=$1 offered
  shift
  offered=$(complete_line "$line")
  for word in "$@"; do
    if [[ $word == !* ]]; then
      grep -qxF -- "${word#!}" <<<"$offered" && { echo "FAIL: '$line' offers ${word#!}"; failures=$((failures + 1)); }
    else
      grep -qxF -- "$word" <<<"$offered" || { echo "FAIL: '$line' does not offer $word (offered: $offered)"; failures=$((failures + 1)); }
    fi
  done
}

expect "inkvault " recipients decrypt show render extract tree
expect "inkvault sh" show '!tree'
expect "inkvault show " mail.qlxivl folder '!notes.txt'
expect "inkvault show mail.qlxivl -a " reader@example.com morgan.lee@example.org
expect "inkvault decrypt -a mo" '!morgan.lee@example.org'
expect "inkvault decrypt ./mail.qlxivl --address mo" morgan.lee@example.org '!reader@example.com'
expect "inkvault decrypt mail.qlxivl --pass" --passphrase-file --passphrase-fd
expect "inkvault render --eml x -" -d --json --force --eml
expect "inkvault recipients -" '!-a' '!--json'
expect "inkvault extract mail.qlxivl -d " folder '!notes.txt' '!mail.qlxivl'
if [ -n "$build" ] && [ -f "$build/xdg/quorlex-inkvault/registry.reg" ]; then
  # The provider's default store in a home of its own.
  export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
  export XDG_CONFIG_DIRS=$build/xdg
  mkdir -p "$HOME"
  expect "inkvault save mail.qlxivl --folder Local" "Local Folders/Inbox" "Local Folders/Sent"
  expect 'inkvault|save|mail.qlxivl|--folder|Local\ Folders/S' "Local Folders/Sent" '!Local Folders/Inbox'
  expect "inkvault|save|mail.qlxivl|--folder|'Local Folders/I" "Local Folders/Inbox" '!Local Folders/Sent'
fi
[ "$failures" -eq 0 ] && echo "completion: all cases passed"
exit $((failures > 0))
