# bash completion for flick.
_flick() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local commands="pack export info check sheet demo sample script disk"
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local options
  case ${COMP_WORDS[1]} in
    pack) options="-o --output --speed --size --palette --dither --reference-penalty --help" ;;
    export) options="--flc --png --gif --screen --help" ;;
    info) options="--frames --json --help" ;;
    sheet) options="-o --output --every --columns --help" ;;
    script) [ "$COMP_CWORD" -eq 2 ] && { COMPREPLY=($(compgen -W "build dump" -- "$cur")); return; }
            options="-o --output --help" ;;
    sample) [ "$COMP_CWORD" -eq 2 ] && { COMPREPLY=($(compgen -W "delta dithered" -- "$cur")); return; }
            options="--reference-penalty --help" ;;
    *) options="--help" ;;
  esac
  case ${COMP_WORDS[COMP_CWORD-1]} in
    --palette) COMPREPLY=($(compgen -W "shared per-frame" -- "$cur")); return ;;
    --dither) COMPREPLY=($(compgen -W "none fs" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames
  fi
}
complete -F _flick flick
