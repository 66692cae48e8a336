#!/bin/sh
# Runs a test program with a /dev/shm of its own: ./own-shm.sh <program> [arguments...]
#
# JACK keeps all it shares there: each server's shared memory (about 100 MB), the machine's one
# table of at most eight servers, and the metadata database that every JACK client maps. Tests
# run side by side would otherwise share them: their servers fill the table and, on a small
# /dev/shm, the file system (a write to a page it has no room for ends every process that maps
# the file with SIGBUS), and a server that stops deletes the database the other tests' clients
# have mapped. The folder goes with the test's last process, and with it what a killed server
# left behind. The program keeps its process: unshare and sh hand it over with exec.
exec unshare --mount --propagation private \
  sh -c 'mount -t tmpfs -o mode=1777 zr-test-shm /dev/shm && exec "$@"' own-shm "$@"
