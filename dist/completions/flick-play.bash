# bash completion for flick-play. The adapter
# names come from the player itself, which holds the one table of them.
_flick_play() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local options="--video= --scale= --fullscreen --smooth --desktop --time= --dump= --input= --input-text= --idle-limit=
    --frames= --duration= --error-status --adapter= --vram-kb= --vesa-granularity= --cpu= --conventional-kb=
    --ems-kb= --ems-version= --date= --help --version --list-adapters"
  case $cur in
    --video=*) COMPREPLY=($(compgen -P --video= -W "window headless" -- "${cur#*=}")) ;;
    --time=*) COMPREPLY=($(compgen -P --time= -W "real virtual" -- "${cur#*=}")) ;;
    --cpu=*) COMPREPLY=($(compgen -P --cpu= -W "8086 80186 80286 80386" -- "${cur#*=}")) ;;
    --adapter=*) COMPREPLY=($(compgen -P --adapter= -W "$("${COMP_WORDS[0]}" --list-adapters 2>/dev/null)" -- "${cur#*=}")) ;;
    --dump=*) COMPREPLY=($(compgen -P --dump= -d -- "${cur#*=}")) ;;
    --input=*) COMPREPLY=($(compgen -P --input= -f -- "${cur#*=}")) ;;
    --*) COMPREPLY=($(compgen -W "$options" -- "$cur")); compopt -o nospace ;;
    -*) COMPREPLY=($(compgen -W "-s -l -g -?" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames ;;
  esac
}
complete -F _flick_play flick-play
