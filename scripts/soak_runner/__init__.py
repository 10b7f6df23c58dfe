"""The soak runner behind scripts/soak.sh, one module per job:

- options: the command line and the help text, both from one table
- command: how one run of the check is started
- verdict: what one run came to, from its report
- record: one run's line in results.jsonl, written and read back
- table: the sum of the runs, as text
- merge: the table over folders kept elsewhere (--merge)
- picture: the runs drawn (matplotlib), and packages: installing it
- pool: the runs in flight as child processes
- progress, output: what goes to the terminal while it runs
- preparation: the build and the --list check before the runs
- soak: the soak itself, from the options to the exit status
- main: the entry
"""
