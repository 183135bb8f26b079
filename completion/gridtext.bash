# Bash completion for gridtext: its options, the style names of --style, the
# letters of --align and --header-align, the header names of the file on the
# command line after -k, and file names. The options and the
# styles are read from the program's own --help, so that they follow whichever
# gridtext is being completed.

# Prints the options of the --help text $1, one name a line: the name, "="
# when it takes a value ("[=" when the value is optional) and the option's
# long name, separated by colons.
_gridtext_options() {
  local line tag kind long name
  while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]+(-[^[:space:]]+(,\ -[^[:space:]]+)*) ]] || continue
    tag=${BASH_REMATCH[1]} kind=
    if [[ $tag == *'[='* ]]; then
      kind='[='
    elif [[ $tag == *=* ]]; then
      kind='='
    fi
    tag=${tag//,/}
    long=${tag##* } long=${long%%[[=]*}
    for name in $tag; do
      printf '%s:%s:%s\n' "${name%%[[=]*}" "$kind" "$long"
    done
  done <<<"$1"
}

# Prints the style names that the --style entry of the --help text $1 lists:
# the longest comma-separated run of lower-case words in it, where a final
# "or" counts as a comma.
_gridtext_styles() {
  local line entry= in=0 best= rest
  local -a words
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]+- ]]; then
      if [[ $line == *--style* ]]; then in=1; elif ((in)); then break; fi
    elif [[ -z $line ]] && ((in)); then
      break
    fi
    ((in)) && entry+=" $line"
  done <<<"$1"
  read -ra words <<<"$entry"
  rest=" ${words[*]} "
  rest=${rest//' or '/', '}
  while [[ $rest =~ [a-z]+(,\ [a-z]+)+ ]]; do
    ((${#BASH_REMATCH[0]} > ${#best})) && best=${BASH_REMATCH[0]}
    rest=${rest#*"${BASH_REMATCH[0]}"}
  done
  printf '%s\n' ${best//,/}
}

_gridtext() {
  local cur=${COMP_WORDS[COMP_CWORD]} opt= prefix= attached= help i
  local program=${COMP_WORDS[0]/#\~\//$HOME/}
  COMPREPLY=()

  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _gridtext_files "$cur"
      return
    fi
  done

  # With "=" among COMP_WORDBREAKS, as by default, "--style=ro" arrives as
  # the three words "--style" "=" "ro"; without, as one.
  if [[ $cur == = ]]; then
    opt=${COMP_WORDS[COMP_CWORD - 1]} cur= attached=1
  elif ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = ]]; then
    opt=${COMP_WORDS[COMP_CWORD - 2]} attached=1
  elif [[ $cur == --*=* ]]; then
    opt=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=} attached=1
  fi

  help=$("$program" --help 2>/dev/null)
  local name kind long option= values=
  if [[ -z $opt ]] && ((COMP_CWORD >= 2)); then
    # A value given as the next word: "--style rounded", "-d :".
    opt=${COMP_WORDS[COMP_CWORD - 1]}
    [[ $opt == -* ]] || opt=
  fi
  if [[ -n $opt ]]; then
    # An optional value is one only after "=".
    while IFS=: read -r name kind long; do
      [[ $name == "$opt" && ($kind == = || ($kind == '[=' && -n $attached)) ]] && option=$long
    done < <(_gridtext_options "$help")
  fi

  if [[ -n $option ]]; then
    case $option in
      --style) values=$(_gridtext_styles "$help") ;;
      --header-align) values="l c r" ;;
      --expanded) values="always auto never" ;;
      --align)
        # A comma-separated list: its last letter is completed.
        prefix+=${cur%"${cur##*,}"} cur=${cur##*,}
        values="l r c d a"
        ;;
      --columns)
        # A comma-separated list of names: its last name is completed. A
        # name that holds a comma cannot be one of the list.
        prefix+=${cur%"${cur##*,}"} cur=${cur##*,}
        local header
        while IFS= read -r header; do
          [[ -n $header && $header != *,* && $header == "$cur"* ]] || continue
          printf -v header %q "$header"
          COMPREPLY+=("$prefix$header")
        done < <(_gridtext_header "$help")
        return
        ;;
    esac
    local value
    for value in $values; do
      [[ $value == "$cur"* ]] && COMPREPLY+=("$prefix$value")
    done
    return
  fi
  # "--fit=N" and "--stream=N" take a number; a value given to an option that
  # takes none is left alone.
  [[ -n $attached ]] && return

  if [[ $cur == -* ]]; then
    while IFS=: read -r name kind long; do
      [[ $name == --* && $kind == = ]] && name+==
      [[ $name == "$cur"* ]] && COMPREPLY+=("$name")
    done < <(_gridtext_options "$help")
    # An option that takes a value is completed up to its "=", where the
    # value follows without a space.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && _gridtext_nospace
    return
  fi
  _gridtext_files "$cur"
}

# Prints the header names of the first file named on the command line, one a
# line, read from its first line as the command would read it: CSV (quotes
# taken off) with -c or a .csv name, fields split at runs of blanks with
# --blank, else at the delimiter (-d, else a tab). JSON's keys are not read
# here.
_gridtext_header() {
  local help=$1 word name kind long format= delimiter= file= i next_is_value= run=1
  local -A takes_value=()
  while IFS=: read -r name kind long; do
    [[ $kind == = ]] && takes_value[$name]=1
  done < <(_gridtext_options "$help")
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $next_is_value ]]; then
      [[ $next_is_value == -d || $next_is_value == --delimiter ]] && delimiter=$word
      next_is_value=
      continue
    fi
    case $word in
      -c | --csv) format=csv ;;
      -j | --json) format=json ;;
      --tsv) format=tsv ;;
      --blank) format=blank run=1 ;;
      --blank=*) format=blank run=${word#*=} ;;
      --delimiter=*) delimiter=${word#*=} ;;
      -d?*) delimiter=${word#-d} ;;
      =) next_is_value=${COMP_WORDS[i - 1]} ;;
      --) ;;
      -?*) [[ -n ${takes_value[$word]-} && ${COMP_WORDS[i + 1]-} != = ]] && next_is_value=$word ;;
      *) [[ -z $file && -f $word && -r $word ]] && file=$word ;;
    esac
  done
  [[ -n $file ]] || return
  if [[ -z $format ]]; then
    case ${file,,} in
      *.csv) format=csv ;;
      *.json | *.jsonl | *.ndjson) format=json ;;
    esac
  fi
  [[ $format == json ]] && return
  [[ $delimiter == '\t' ]] && delimiter=$'\t'
  [[ -n $delimiter ]] || { [[ $format == csv ]] && delimiter=, || delimiter=$'\t'; }
  local line
  IFS= read -r line <"$file" || [[ -n $line ]] || return
  line=${line#$'\xef\xbb\xbf'} line=${line%$'\r'}
  if [[ $format == blank ]]; then
    # Runs of $run or more spaces and tabs separate; those at the ends do not count.
    [[ $run =~ ^[1-9][0-9]*$ ]] || run=1
    local field= blanks= c
    for ((i = 0; i < ${#line}; i++)); do
      c=${line:i:1}
      if [[ $c == [$' \t'] ]]; then
        blanks+=$c
        continue
      fi
      if ((${#blanks} >= run)) && [[ -n $field ]]; then
        printf '%s\n' "$field"
        field=
      elif [[ -n $field ]]; then
        field+=$blanks
      fi
      blanks= field+=$c
    done
    [[ -n $field ]] && printf '%s\n' "$field"
    return
  fi
  if [[ $format != csv ]]; then
    while [[ $line == *"$delimiter"* ]]; do
      printf '%s\n' "${line%%"$delimiter"*}"
      line=${line#*"$delimiter"}
    done
    printf '%s\n' "$line"
    return
  fi
  # A quoted field holds delimiters and "" for a quote.
  local field= quoted= c
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ -n $quoted ]]; then
      if [[ $c == '"' && ${line:i+1:1} == '"' ]]; then
        field+='"' i=$((i + 1))
      elif [[ $c == '"' ]]; then
        quoted=
      else
        field+=$c
      fi
    elif [[ $c == '"' ]]; then
      quoted=1
    elif [[ $c == "$delimiter" ]]; then
      printf '%s\n' "$field"
      field=
    else
      field+=$c
    fi
  done
  printf '%s\n' "$field"
}

# compopt works only while bash is completing; the tests call _gridtext alone.
_gridtext_nospace() {
  compopt -o nospace 2>/dev/null
}

_gridtext_files() {
  if declare -F _filedir >/dev/null; then
    cur=$1 _filedir
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

complete -F _gridtext gridtext
