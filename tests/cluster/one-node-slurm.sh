#!/usr/bin/env bash
# A one-node Slurm on this machine, from Debian's slurmctld, slurmd and munge,
# with everything (key, sockets, configuration, state, logs, pid files) under
# one folder, started without systemd and stopped by its own process ids.
#
# Usage: tests/cluster/one-node-slurm.sh start DIR
#          starts munged, slurmctld and slurmd with their files in DIR (made
#          if missing), waits until the node takes jobs, and prints the line
#            export SLURM_CONF=DIR/slurm.conf
#          that points sbatch, squeue and sinfo at it
#        tests/cluster/one-node-slurm.sh stop DIR
#          cancels the jobs left, stops the three daemons by their process
#          ids and waits until they are gone
#
# Also sourced by the proofs, for slurm_start and slurm_stop.
set -euo pipefail

slurm_say() { echo "one-node-slurm: $*" >&2; }

# A TCP port nothing listens on, at random in 20000..59999.
slurm_free_port() {
  local port taken=" ${1:-} "
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 40000))
    [[ $taken == *" $port "* ]] && continue
    if [[ -z $(ss -Htan "sport = :$port" 2>/dev/null) ]]; then
      echo "$port"
      return 0
    fi
  done
  slurm_say "no free TCP port found"
  return 1
}

# Waits up to $1 seconds for the command after it to succeed.
slurm_wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" > /dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

slurm_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ -n $state && $state != Z* ]]
}
slurm_gone() { ! slurm_alive "$1"; }

slurm_queue_empty() { [[ -z $(squeue -h 2>/dev/null) ]]; }

slurm_node_idle() { [[ $(sinfo -h -N -o %t 2>/dev/null) == idle ]]; }

slurm_start() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  export SLURM_CONF=$dir/slurm.conf
  # munged refuses a socket in a folder that not everybody may enter (DIR
  # and every folder above it), and a key that others may read: the folders
  # are 755, the key 400. Run as root it needs no --force.
  chmod 755 "$dir"
  mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
  chmod 755 "$dir/munge"
  if [[ ! -f $dir/munge/munge.key ]]; then
    (umask 277 && head -c 1024 /dev/urandom > "$dir/munge/munge.key")
  fi
  local socket=$dir/munge/munge.socket
  # In the foreground (-F) and sent to the background here, so $! is the
  # daemon's own pid, known even when it fails before writing a pid file.
  munged -F --key-file="$dir/munge/munge.key" --socket="$socket" --pid-file="$dir/munge/munged.pid" \
    --seed-file="$dir/munge/munged.seed" --log-file="$dir/log/munged.log" < /dev/null > "$dir/log/munged.out" 2>&1 &
  echo $! > "$dir/munged.pid.own"
  if ! slurm_wait_for 10 bash -c "munge -S '$socket' -n | unmunge -S '$socket'"; then
    slurm_say "munged did not start: $(tail -n 1 "$dir/log/munged.out")"
    return 1
  fi

  local host cpus memory ctld_port slurmd_port
  host=$(hostname -s)
  cpus=$(nproc)
  # slurmd drains a node that has less memory than configured: the
  # configuration takes what it measures itself.
  memory=$(slurmd -C | sed -n 's/.*RealMemory=\([0-9]*\).*/\1/p')
  ctld_port=$(slurm_free_port)
  slurmd_port=$(slurm_free_port "$ctld_port")
  : > "$dir/plugstack.conf"
  cat > "$SLURM_CONF" << EOF
# One-node Slurm for the cluster recipes' proofs: $host, $cpus CPUs, $memory MB.
ClusterName=kvxproof
SlurmctldHost=$host(127.0.0.1)
SlurmUser=$(id -un)
SlurmdUser=$(id -un)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
PlugStackConfig=$dir/plugstack.conf
# No cgroups in a container: processes are tracked through /proc, tasks are
# not bound, and nothing is gathered for accounting (there is no database).
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
# One task per CPU, so an array's tasks run side by side.
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
# A job whose dependency has just finished starts within a second, not at the
# next minute's full scheduling pass.
SchedulerType=sched/backfill
SchedulerParameters=sched_interval=1,bf_interval=1
ReturnToService=2
MailProg=/bin/true
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
  slurmctld -D -i < /dev/null > "$dir/log/slurmctld.out" 2>&1 &
  echo $! > "$dir/slurmctld.pid.own"
  slurmd -D -N "$host" < /dev/null > "$dir/log/slurmd.out" 2>&1 &
  echo $! > "$dir/slurmd.pid.own"
  if ! slurm_wait_for 30 slurm_node_idle; then
    slurm_say "the node did not become idle; logs in $dir/log"
    sinfo -N >&2 || true
    return 1
  fi
}

slurm_stop() {
  local dir=$1
  [[ -d $dir ]] || return 0
  export SLURM_CONF=$dir/slurm.conf
  # Jobs first, while slurmd can still end their processes.
  if [[ -f $dir/slurmctld.pid.own ]] && slurm_alive "$(cat "$dir/slurmctld.pid.own")"; then
    scancel --full --quiet --partition=main > /dev/null 2>&1 || true
    slurm_wait_for 15 slurm_queue_empty || true
  fi
  # The three at once: each takes a second or two to shut down. A daemon
  # that has exited but is still a zombie (a child of the shell that
  # sourced this) counts as gone.
  local name pid pids=()
  for name in slurmd slurmctld munged; do
    [[ -f $dir/$name.pid.own ]] || continue
    pid=$(cat "$dir/$name.pid.own")
    if slurm_alive "$pid"; then
      kill -TERM "$pid" 2>/dev/null || true
      pids+=("$pid")
    fi
    rm -f "$dir/$name.pid.own"
  done
  for pid in "${pids[@]}"; do
    if ! slurm_wait_for 20 slurm_gone "$pid"; then
      slurm_say "process $pid did not stop in 20 s: killed"
      kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  case ${1:-} in
    start)
      [[ $# == 2 ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
      if ! slurm_start "$2"; then
        slurm_stop "$2"
        exit 1
      fi
      echo "export SLURM_CONF=$SLURM_CONF"
      ;;
    stop)
      [[ $# == 2 ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
      slurm_stop "$2"
      ;;
    *)
      echo "usage: $0 start|stop DIR" >&2
      exit 2
      ;;
  esac
fi
