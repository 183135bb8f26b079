#!/usr/bin/env bash
# Sources the bash completion in a bare bash and completes command lines of
# the built program, as bash would on TAB.
#   completion_test.sh PROGRAM COMPLETION STYLE_NAMES_PROGRAM
set -uo pipefail
program=$1
completion=$2
styles=$("$3" | sort | tr '\n' ' ')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/two words" && touch "$work/data.tsv" "$work/other"
printf '\xef\xbb\xbfname,"qty, kg","say ""hi""",first name\r\n1,2,3,4\n' >"$work/data.csv"
printf 'id\tname\tnote\n' >"$work/h.tab"
printf 'id:host:port\n' >"$work/colon"
printf '[{"id": 1}]\n' >"$work/p.json"
printf '  PID TTY     CONTAINER ID   STATUS  \n' >"$work/ps.txt"
cd "$work" || exit 1

# Each case: the words of the line after the program's, the last being
# completed ('' for a word not begun), then "=>" and the completions, sorted
# and joined by spaces.
cases=(
  "--sty => --style="
  "--no-h => --no-header"
  "--fi => --fit"
  "--st => --stream --stream-wait= --strict --style="
  "--str => --stream --stream-wait= --strict"
  "--stre => --stream --stream-wait="
  "--wid => --width="
  "--js => --json"
  "--nu => --null="
  "-- --c =>"
  "--style = '' => $styles"
  "--style '' => $styles"
  "--style=ro => --style=rounded"
  "--style = ro => rounded"
  "-c --style=m => --style=markdown"
  "--header-align = '' => c l r"
  "--header-align=r => --header-align=r"
  "--align = l, => l,a l,c l,d l,l l,r"
  "--align=r,d => --align=r,d"
  "-w '' =>"
  "-d '' =>"
  "--fit = '' =>"
  "--exp => --expanded"
  "--expanded = '' => always auto never"
  "--expanded=a => --expanded=always --expanded=auto"
  "--expanded d => data.csv data.tsv"
  "-x d => data.csv data.tsv"
  "--stream = '' =>"
  "data => data.csv data.tsv"
  "-c two => two words"
  "-d : -- o => other"
  "data.csv -k '' => first\\ name name say\\ \\\"hi\\\""
  "data.csv -k q =>"
  "data.csv --columns = n => name"
  "data.csv --columns=name,f => --columns=name,first\\ name"
  "-c h.tab -k n =>"
  "h.tab -w 3 -k n => name note"
  "-d : colon -k h => host"
  "--delimiter = : colon -k h => host"
  "--delimiter=: colon -k i => id"
  "colon -k '' => id:host:port"
  "p.json -k '' =>"
  "--blank ps.txt -k C => CONTAINER"
  "--blank=2 ps.txt -k C => CONTAINER\\ ID"
  "--blank=2 ps.txt -k '' => CONTAINER\\ ID PID\\ TTY STATUS"
  "--tsv data.csv -k n =>"
  "-k '' =>"
)

bash --norc --noprofile -c '
  source "$1" || exit 1
  [[ $(complete -p gridtext) == "complete -F _gridtext gridtext" ]] ||
    { echo "not registered: $(complete -p gridtext 2>&1)"; exit 1; }
  program=$2
  shift 2
  failed=0
  for case in "$@"; do
    eval "words=(${case%%=>*})"
    want=${case#*=> }
    [[ $case == *"=>" ]] && want=
    COMP_WORDS=("$program" "${words[@]}")
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _gridtext
    got=$(printf "%s\n" ${COMPREPLY[@]+"${COMPREPLY[@]}"} | sort | tr "\n" " ")
    got=${got% } want=${want% }
    if [[ $got != "$want" ]]; then
      echo "gridtext ${case%%=>*}: got [$got], want [$want]"
      failed=1
    fi
  done
  exit $failed
' completion_test "$completion" "$program" "${cases[@]}" || exit 1
echo "${#cases[@]} command lines completed"
