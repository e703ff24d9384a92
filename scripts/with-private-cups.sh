#!/usr/bin/env bash
# with-private-cups.sh COMMAND [ARGS...]
#
# Runs COMMAND with a CUPS server of its own: a cupsd started from a fresh
# temporary directory, reached only through a unix socket in that directory,
# with one default queue that writes every job as a PDF file.  Nothing of the
# system's CUPS set-up is read or changed, so several of these can run at once.
#
# The clients reach it through scripts/ipp-fault-proxy.py, which logs each IPP
# operation and breaks the conversation at an exact stage on request.
#
# COMMAND sees
#   CUPS_SERVER       the proxy's socket (libcups and Qt use it)
#   CUPS_SERVERROOT   a private directory for the clients' own set-up
#   HOME              a private home, whose .cups/lpoptions lpoptions writes
#   FEE_CUPS_DIRECT   the private server's own socket, past the proxy
#   FEE_PRINT_FAULTS  the proxy's rules file (see the proxy)
#   FEE_PRINT_IPP_LOG the proxy's log of operations and faults
#   FEE_PRINT_LOGS    the directory of the server's logs (page_log, error_log)
#   FEE_PRINT_PDF     the file the default queue writes each job to
#   FEE_PRINT_QUEUE   the name of the default queue
#   FEE_PRINT_PPD     the PPD the queue was made with (to make it again)
#   FEE_CUPSD_PIDFILE the file that holds the private cupsd's process ID (to stop
#                     and continue it; the proxy's restart rule starts a new one)
#   FEE_PRINT_SPOOL   the server's spool directory: a 64 MB tmpfs of its own when
#                     this script may mount one (as root), which a test may fill
#   FEE_PRINT_SPOOL_TMPFS  1 when it is that tmpfs
# and the script exits with COMMAND's exit code.  FEE_KEEP_CUPS=1 keeps the
# directory (configuration, logs, output) and says where it is.
set -euo pipefail

me=with-private-cups
# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

# cupsd and lpadmin live in sbin, which is not on every user's PATH.
PATH=$PATH:/usr/sbin:/sbin
for tool in cupsd lpadmin lpstat python3; do
  command -v "$tool" >/dev/null || die "$tool not found (install cups and cups-client)"
done

# A file: queue without a driver reports success and writes nothing; the
# Generic PDF driver of cups-filters passes the job's PDF through.
ppd=
for candidate in /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd \
                 /usr/share/cups/model/Generic-PDF_Printer-PDF.ppd; do
  if [ -r "$candidate" ]; then ppd=$candidate; break; fi
done
[ -n "$ppd" ] || die "Generic PDF printer driver not found (install cups-filters)"

# A unix socket path must stay short; TMPDIR is honoured all the same.
fee_scratch fee-cups FEE_KEEP_CUPS
dir=$fee_scratch_dir

# Filters run as the unprivileged user lp when cupsd runs as root; they must be
# able to reach the spool below this directory.
chmod 755 "$dir"
mkdir -p "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
# A spool of its own size, so that a test can fill it as a full disk is.
spool_tmpfs=0
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64m,mode=0755 fee-cups-spool "$dir/spool" 2>/dev/null; then
  spool_tmpfs=1
fi
# shellcheck disable=SC2317  # run by the EXIT trap
fee_extra_cleanup() {
  # A cupsd the proxy started again is not among the processes started here.
  local pid
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null || true)
  [ -n "$pid" ] && fee_stop "$pid"
  if [ "$spool_tmpfs" = 1 ]; then
    umount "$dir/spool" || true
  fi
}

socket=$dir/cups.sock
output=$dir/output.pdf
queue=fee-pdf
system_group=$(id -gn)

cat >"$dir/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
# A failed job must not stop the queue for the jobs after it.
ErrorPolicy abort-job
# A printed job's document is dropped, so that the small spool holds only
# what is under way.
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

cat >"$dir/cups-files.conf" <<EOF
FileDevice Yes
SystemGroup $system_group
ServerRoot $dir/etc
ServerKeychain $dir/etc/ssl
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
EOF

cupsd_pid=
fee_start cupsd_pid "$dir/log/cupsd.out" \
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
echo "$cupsd_pid" >"$dir/cupsd.pid"

export CUPS_SERVER=$socket
# The user's own choice of printer would override the private default.
unset LPDEST PRINTER
# shellcheck disable=SC2317  # run by fee_wait_until
scheduler_running() {
  [ -S "$socket" ] && [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]
}
if ! fee_wait_until --alive "$cupsd_pid" 60 "cupsd to answer" scheduler_running; then
  echo "$me: cupsd did not start; its output, log and configuration check:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  cupsd -t -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >&2 || true
  exit 1
fi

# lpadmin warns that PPD drivers are deprecated; show its output only on failure.
add_queue() {
  lpadmin -p "$queue" -E -v "file:$output" -P "$ppd" && lpadmin -d "$queue"
}
if ! admin_output=$(add_queue 2>&1); then
  echo "$me: could not add the print queue:" >&2
  echo "$admin_output" >&2
  cat "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
fi
# Written down now, not some 30 s later: a test kills the server and starts it
# again (the proxy's restart rule), and the server must come back with its
# queue. A server asked to end writes what it has not yet.
fee_stop "$cupsd_pid"
fee_start cupsd_pid "$dir/log/cupsd.out" \
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
echo "$cupsd_pid" >"$dir/cupsd.pid"
fee_wait_until --alive "$cupsd_pid" 60 "cupsd to answer again" scheduler_running || exit 1

# The clients' own set-up (client.conf, lpoptions) is read from and written
# to directories of ours: lpoptions writes ~/.cups/lpoptions, even as root.
mkdir -p "$dir/client" "$dir/home"
export CUPS_SERVERROOT=$dir/client HOME=$dir/home

proxy_socket=$dir/proxy.sock
faults=$dir/faults
ipp_log=$dir/log/ipp_log
: >"$faults"
proxy_pid=
fee_start proxy_pid "$dir/log/proxy.out" \
  python3 "$(dirname "$0")/ipp-fault-proxy.py" "$proxy_socket" "$socket" "$faults" "$ipp_log" "$dir/cupsd.pid"
# shellcheck disable=SC2317  # run by fee_wait_until
proxy_running() {
  [ -S "$proxy_socket" ] && [ "$(CUPS_SERVER=$proxy_socket LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]
}
if ! fee_wait_until --alive "$proxy_pid" 10 "the IPP proxy to answer" proxy_running; then
  cat "$dir/log/proxy.out" >&2 2>/dev/null || true
  exit 1
fi
export CUPS_SERVER=$proxy_socket FEE_CUPS_DIRECT=$socket FEE_PRINT_FAULTS=$faults FEE_PRINT_IPP_LOG=$ipp_log \
  FEE_PRINT_LOGS=$dir/log

export FEE_PRINT_PDF=$output FEE_PRINT_QUEUE=$queue FEE_PRINT_PPD=$ppd \
  FEE_CUPSD_PIDFILE=$dir/cupsd.pid FEE_PRINT_SPOOL=$dir/spool FEE_PRINT_SPOOL_TMPFS=$spool_tmpfs

rc=0
"$@" || rc=$?
exit "$rc"
