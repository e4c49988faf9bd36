# fish completion for borvctl: commands, options, their values, playlist files, serial ports and
# the signs and groups of the service's configuration.

set -l commands ports info read write diff clock test restart convert preview

function __borvctl_ports
    printf '%s\n' COM1 COM2 COM3 COM4
    command -q borvctl; and borvctl ports 2>/dev/null | tail -n +2 | string split -f 1 ' '
end

function __borvctl_named
    # The signs (or groups) of the service's configuration, of --service-config when given.
    set -l words (commandline -opc)
    set -l config
    if set -l at (contains -i -- --service-config $words); and test (count $words) -gt $at
        set config --service-config $words[(math $at + 1)]
    end
    command -q borvctl; and borvctl $config $argv 2>/dev/null
end

function __borvctl_files
    # Files by their extensions (a regular expression, letter case ignored) and the folders to
    # reach them. A name that starts with "-" is offered as ./-name, which borvctl cannot take
    # for an option.
    set -l token (commandline -ct)
    for f in $token*
        set -l prefix ''
        string match -q -- '-*' $f; and set prefix ./
        if test -d $f
            printf '%s/\n' $prefix$f
        else if string match -qir "\.($argv[1])\$" -- $f
            printf '%s\n' $prefix$f
        end
    end
end

function __borvctl_playlists
    # Playlists, and "-" for a pipe.
    __borvctl_files 'bin|json'
    echo -
end

complete -c borvctl -f
complete -c borvctl -n "not __fish_seen_subcommand_from $commands help" -a "$commands help"
complete -c borvctl -n "__fish_seen_subcommand_from help; and not __fish_seen_subcommand_from $commands" -a "$commands"
complete -c borvctl -s p -l port -x -a '(__borvctl_ports)' -d 'The sign\'s port'
complete -c borvctl -l sign -x -a '(__borvctl_named --list-signs)' -d 'A sign by its name in the service\'s configuration'
complete -c borvctl -l group -x -a '(__borvctl_named --list-groups)' -d 'Every sign of a group of the service\'s configuration'
complete -c borvctl -l service-config -x -a '(__borvctl_files json)' -d 'The service\'s configuration'
complete -c borvctl -l type -x -a '24C64 24C128 24C256' -d 'The EEPROM type'
complete -c borvctl -l timeout -x -d 'Seconds to wait for the sign'
complete -c borvctl -l wait -x -d 'Seconds to wait for a busy port'
complete -c borvctl -s v -l verbose -d 'Each frame and reply on stderr'
complete -c borvctl -s q -l quiet -d 'Nothing but the errors'
complete -c borvctl -s j -l json -d 'A JSON document on stdout'
complete -c borvctl -s h -l help -d 'The help'
complete -c borvctl -s V -l version -d 'The version'
complete -c borvctl -n '__fish_seen_subcommand_from read write diff convert preview' -l format -x -a 'bin json' -d 'The format of "-" or over the extension'
complete -c borvctl -n '__fish_seen_subcommand_from read write diff convert preview' -a '(__borvctl_playlists)'
complete -c borvctl -n '__fish_seen_subcommand_from write' -l verify -d 'Read back and compare'
complete -c borvctl -n '__fish_seen_subcommand_from read' -l verify -d 'Read each block until two copies agree'
complete -c borvctl -n '__fish_seen_subcommand_from write' -l force -d 'Write an image file as it is'
complete -c borvctl -n '__fish_seen_subcommand_from write' -l dry-run -d 'Say what would be written'
complete -c borvctl -n '__fish_seen_subcommand_from write test convert' -l strict -d 'Refuse characters the sign cannot show'
complete -c borvctl -n '__fish_seen_subcommand_from ports' -l probe -d 'Ask each port for a sign'
complete -c borvctl -n '__fish_seen_subcommand_from test' -l mode -x -a 'D G B H F C W P p b' -d 'The mode'
complete -c borvctl -n '__fish_seen_subcommand_from test' -l speed -x -d '0 to 255'
complete -c borvctl -n '__fish_seen_subcommand_from test' -l passes -x -d '1 to 255'
complete -c borvctl -n '__fish_seen_subcommand_from test' -l duration -x -d '1 to 255, fifteenths of a second or steps in B and H'
complete -c borvctl -n '__fish_seen_subcommand_from test' -l font -x -a '5x7 8x8 8x8-arabe 16x8' -d 'The font'
complete -c borvctl -n '__fish_seen_subcommand_from preview' -s o -l output -x -a '(__borvctl_files \'gif|png\')' -d 'The GIF or PNG written'
complete -c borvctl -n '__fish_seen_subcommand_from preview' -l row -x -d 'Only the message numbered N, from 0'
complete -c borvctl -n '__fish_seen_subcommand_from preview' -l scale -x -d 'Pixels a dot, 1 to 64'
complete -c borvctl -n '__fish_seen_subcommand_from preview' -l at -x -d 'The clock modes\' local time'
complete -c borvctl -n '__fish_seen_subcommand_from preview' -l tick -x -d 'The PNG\'s frame, 25 ms ticks'
