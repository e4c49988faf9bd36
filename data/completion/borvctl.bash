# bash completion for borvctl: commands, options, their values, playlist files, serial ports and
# the signs and groups of the service's configuration.

_borvctl_ports() {
    # The devices `borvctl ports` lists (its first column, under the header), and COM1 to COM4.
    printf '%s\n' COM1 COM2 COM3 COM4
    command -v borvctl >/dev/null && borvctl ports 2>/dev/null | tail -n +2 | cut -d ' ' -f 1
}

_borvctl_named() {
    # The signs (or groups) of the service's configuration, of --service-config when given.
    local i config=()
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == --service-config ]] && config=(--service-config "${words[i + 1]}")
    done
    command -v borvctl >/dev/null && borvctl "${config[@]}" "$1" 2>/dev/null
}

_borvctl_files() {
    # The files under the cursor whose lower-case name matches one of the patterns, and the folders
    # to reach them. A name that starts with "-" is offered as ./-name, which borvctl cannot take
    # for an option. Plain patterns: a shell without extglob matches them too.
    local file pattern
    compopt -o filenames 2>/dev/null
    COMPREPLY=()
    while IFS= read -r file; do
        local keep=
        if [[ -d $file ]]; then
            keep=1
        else
            for pattern in "$@"; do
                [[ ${file,,} == $pattern ]] && keep=1
            done
        fi
        if [[ -n $keep ]]; then
            [[ $file == -* ]] && file=./$file
            COMPREPLY+=("$file")
        fi
    done < <(compgen -f -- "$cur")
}

_borvctl() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands="ports info read write diff clock test restart convert preview"
    local global="--port --sign --group --service-config --type --timeout --wait --verbose --quiet --json --help --version -p -v -q -j -h -V"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --port | -p | --sign | --group | --service-config | --type | --timeout | --wait | --format | --mode | --speed | --passes | --duration | --font | \
                -o | --output | --row | --scale | --at | --tick) ((i++)) ;;
            --) break ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
        --port | -p)
            mapfile -t COMPREPLY < <(compgen -W "$(_borvctl_ports)" -- "$cur")
            return ;;
        --sign) mapfile -t COMPREPLY < <(compgen -W "$(_borvctl_named --list-signs)" -- "$cur"); return ;;
        --group) mapfile -t COMPREPLY < <(compgen -W "$(_borvctl_named --list-groups)" -- "$cur"); return ;;
        --service-config) _borvctl_files '*.json'; return ;;
        --type) mapfile -t COMPREPLY < <(compgen -W "24C64 24C128 24C256" -- "$cur"); return ;;
        --format) mapfile -t COMPREPLY < <(compgen -W "bin json" -- "$cur"); return ;;
        --font) mapfile -t COMPREPLY < <(compgen -W "5x7 8x8 8x8-arabe 16x8" -- "$cur"); return ;;
        --mode) mapfile -t COMPREPLY < <(compgen -W "D G B H F C W P p b" -- "$cur"); return ;;
        --speed | --passes | --duration | --row | --scale | --at | --tick | --timeout | --wait) return ;;
        -o | --output) _borvctl_files '*.gif' '*.png'; return ;;
    esac

    local own=""
    case $command in
        ports) own="--probe" ;;
        read) own="--format --verify" ;;
        diff) own="--format" ;;
        convert) own="--format --strict" ;;
        write) own="--format --verify --dry-run --strict --force" ;;
        test) own="--mode --speed --passes --duration --font --strict" ;;
        preview) own="--output -o --row --scale --at --tick --format" ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$global $own" -- "$cur")
        return
    fi
    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands help" -- "$cur")
        return
    fi
    # help COMMAND
    if [[ $command == help ]]; then
        [[ ${words[cword - 1]} == help ]] && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi
    case $command in
        read | write | diff | convert | preview)
            # Playlists by their extension, the folders to reach them, and "-" for a pipe.
            _borvctl_files '*.bin' '*.json'
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            ;;
    esac
}
complete -F _borvctl borvctl
