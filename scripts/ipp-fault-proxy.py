#!/usr/bin/env python3
"""ipp-fault-proxy.py LISTEN UPSTREAM RULES LOG CUPSD_PIDFILE

Stands between the print clients and a private cupsd: listens on the unix
socket LISTEN, passes every connection on to the socket UPSTREAM, writes each
IPP operation it sees to LOG, and breaks the conversation at an exact stage
when RULES asks. RULES is read again at each stage; each line is one rule:

    ID OPERATION POINT ACTION [ARGUMENT]

OPERATION  an IPP operation by name (Create-Job, Send-Document, ...)
POINT      request  the request's header has passed, none of its body
           half     half of the body has passed
           last     all of the body but its last five bytes has passed
           answer   the server's answer has come, none of it has passed
ACTION     stall    hold the bytes back while the rule stays in RULES
           stop     stop cupsd (SIGSTOP) while the rule stays, bytes go on
           delay    hold the bytes back ARGUMENT seconds
           drop     close the client's connection; the server has what passed
           dead     as drop, and refuse every connection while the rule stays
           delete   delete the queue ARGUMENT, then go on
           restart  kill cupsd (SIGKILL, as a crash or a killed service is) and
                    start it again, then go on; CUPSD_PIDFILE names the new one

Each rule fires once, at the first stage it matches, and says so in LOG:
    request CONN OPERATION / answer CONN OPERATION / fired ID / closed CONN
and "left ID" when the client closed its connection while a stall held it.
The document of the last Send-Document or Print-Job is kept as "document"
beside LOG, as the client sent it.
"""
import os
import signal
import socket
import subprocess
import sys
import threading
import time

OPERATIONS = {
    0x0002: "Print-Job", 0x0004: "Validate-Job", 0x0005: "Create-Job",
    0x0006: "Send-Document", 0x0008: "Cancel-Job", 0x0009: "Get-Job-Attributes",
    0x000A: "Get-Jobs", 0x000B: "Get-Printer-Attributes", 0x0010: "Pause-Printer",
    0x0011: "Resume-Printer", 0x4001: "CUPS-Get-Default", 0x4002: "CUPS-Get-Printers",
    0x4003: "CUPS-Add-Modify-Printer", 0x4004: "CUPS-Delete-Printer",
    0x4005: "CUPS-Get-Classes", 0x4008: "CUPS-Accept-Jobs", 0x4009: "CUPS-Reject-Jobs",
    0x400A: "CUPS-Set-Default", 0x400E: "CUPS-Get-Document",
}

listen_path, upstream_path, rules_path, log_path, cupsd_pidfile = sys.argv[1:6]


def cupsd_pid():
    with open(cupsd_pidfile, encoding="ascii") as source:
        return int(source.read())


def restart_cupsd():
    """Kills cupsd and starts it again as it was started; returns once the
    new one takes connections."""
    pid = cupsd_pid()
    with open(f"/proc/{pid}/cmdline", "rb") as source:
        command = [part.decode() for part in source.read().split(b"\0") if part]
    os.kill(pid, signal.SIGKILL)
    while os.path.exists(f"/proc/{pid}") and not is_zombie(pid):
        time.sleep(0.02)
    output = open(os.path.join(os.path.dirname(log_path), "cupsd.out"), "ab")
    new = subprocess.Popen(command, stdout=output, stderr=output, start_new_session=True)
    with open(cupsd_pidfile + ".part", "w", encoding="ascii") as out:
        out.write(str(new.pid))
    os.replace(cupsd_pidfile + ".part", cupsd_pidfile)
    while True:
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(upstream_path)
            return
        except OSError:
            time.sleep(0.05)
        finally:
            probe.close()


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as source:
            return source.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False
log_lock = threading.Lock()
fired = set()
fired_lock = threading.Lock()
dead_rule = [None]


def log(line):
    with log_lock, open(log_path, "a", encoding="utf-8") as out:
        out.write(line + "\n")


def rules():
    try:
        with open(rules_path, encoding="utf-8") as source:
            return [line.split() for line in source if len(line.split()) >= 4]
    except FileNotFoundError:
        return []


def rule_present(rule_id):
    return any(rule[0] == rule_id for rule in rules())


def gone(sock):
    """Whether the peer has closed sock."""
    try:
        sock.setblocking(False)
        try:
            return sock.recv(1, socket.MSG_PEEK) == b""
        except BlockingIOError:
            return False
        finally:
            sock.setblocking(True)
    except OSError:
        return True


class Dropped(Exception):
    pass


def apply(operation, point, client):
    """Runs the first rule not yet fired for this stage; raises Dropped when
    the client's connection is to end here, and says "restarted" when the
    server behind it was restarted."""
    for rule in rules():
        rule_id, op, at, action = rule[:4]
        argument = rule[4] if len(rule) > 4 else ""
        if op != operation or at != point:
            continue
        with fired_lock:
            if rule_id in fired:
                continue
            fired.add(rule_id)
        log(f"fired {rule_id}")
        if action == "stall":
            while rule_present(rule_id):
                if gone(client):
                    log(f"left {rule_id}")
                    raise Dropped()
                time.sleep(0.05)
        elif action == "delay":
            end = time.monotonic() + float(argument)
            while time.monotonic() < end:
                if gone(client):
                    raise Dropped()
                time.sleep(0.05)
        elif action == "stop":
            stopped = cupsd_pid()
            os.kill(stopped, signal.SIGSTOP)

            def resume():
                while rule_present(rule_id):
                    time.sleep(0.05)
                os.kill(stopped, signal.SIGCONT)
                log(f"resumed {rule_id}")

            threading.Thread(target=resume, daemon=True).start()
        elif action == "drop":
            raise Dropped()
        elif action == "dead":
            dead_rule[0] = rule_id
            raise Dropped()
        elif action == "restart":
            restart_cupsd()
            log(f"restarted {rule_id}")
            return "restarted"
        elif action == "delete":
            env = dict(os.environ, CUPS_SERVER=upstream_path)
            subprocess.run(["lpadmin", "-x", argument], env=env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def document(body):
    """The document after an IPP request's attributes."""
    at = 8
    while at < len(body):
        tag = body[at]
        at += 1
        if tag == 0x03:
            return body[at:]
        if tag < 0x10:
            continue
        name_length = int.from_bytes(body[at:at + 2], "big")
        at += 2 + name_length
        value_length = int.from_bytes(body[at:at + 2], "big")
        at += 2 + value_length
    return b""


class Reader:
    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise EOFError()
        self.buffer += data

    def until(self, marker):
        while marker not in self.buffer:
            self.fill()
        end = self.buffer.index(marker) + len(marker)
        data, self.buffer = self.buffer[:end], self.buffer[end:]
        return data

    def exactly(self, count):
        while len(self.buffer) < count:
            self.fill()
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def rest(self):
        try:
            while True:
                self.fill()
        except (EOFError, OSError):
            pass
        data, self.buffer = self.buffer, b""
        return data


def read_message(reader):
    """One HTTP message: its header, its body as sent, and the body decoded."""
    head = reader.until(b"\r\n\r\n")
    fields = {}
    for line in head.split(b"\r\n")[1:]:
        if b":" in line:
            name, value = line.split(b":", 1)
            fields[name.strip().lower()] = value.strip().lower()
    first = head.split(b"\r\n", 1)[0]
    return head, first, fields


def read_body(reader, fields, until_close=False):
    raw, decoded = b"", b""
    if fields.get(b"transfer-encoding") == b"chunked":
        while True:
            size_line = reader.until(b"\r\n")
            size = int(size_line.split(b";")[0], 16)
            raw += size_line
            if size == 0:
                raw += reader.until(b"\r\n")  # no trailers from libcups or cupsd
                return raw, decoded
            chunk = reader.exactly(size + 2)
            raw += chunk
            decoded += chunk[:-2]
    if b"content-length" in fields:
        raw = reader.exactly(int(fields[b"content-length"]))
        return raw, raw
    if until_close:
        raw = reader.rest()
    return raw, raw


def serve(client, number):
    upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        upstream.connect(upstream_path)
    except OSError:
        client.close()
        return
    pending = []  # the operations whose answers are still to come
    pending_lock = threading.Condition()

    def close_both():
        for sock in (client, upstream):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def answers():
        reader = Reader(upstream)
        try:
            while True:
                head, first, fields = read_message(reader)
                status = first.split(b" ")[1] if b" " in first else b""
                if status == b"100":
                    client.sendall(head)
                    continue
                with pending_lock:
                    operation = pending.pop(0) if pending else "?"
                log(f"answer {number} {operation}")
                restarted = apply(operation, "answer", client) == "restarted"
                raw, _ = read_body(reader, fields, until_close=True)
                if restarted:
                    # The connection to the old server is gone: the answer
                    # says so, as a closing server does, so that the client
                    # comes back on a new connection instead of racing the
                    # close with its next request.
                    lines = [line for line in head.split(b"\r\n")
                             if not line.lower().startswith(b"connection:")]
                    head = b"\r\n".join(lines[:1] + [b"Connection: close"] + lines[1:])
                client.sendall(head + raw)
                if restarted:
                    break
        except (EOFError, OSError, Dropped, ValueError):
            pass
        close_both()

    threading.Thread(target=answers, daemon=True).start()
    reader = Reader(client)
    try:
        while True:
            head, first, fields = read_message(reader)
            upstream.sendall(head)
            raw, decoded = read_body(reader, fields)
            operation = "?"
            if len(decoded) >= 8:
                code = int.from_bytes(decoded[2:4], "big")
                operation = OPERATIONS.get(code, f"0x{code:04x}")
            with pending_lock:
                pending.append(operation)
            log(f"request {number} {operation}")
            if operation in ("Send-Document", "Print-Job"):
                kept = os.path.join(os.path.dirname(log_path), "document")
                with open(kept + ".part", "wb") as out:
                    out.write(document(decoded))
                os.replace(kept + ".part", kept)
            apply(operation, "request", client)
            half = len(raw) // 2
            upstream.sendall(raw[:half])
            apply(operation, "half", client)
            last = max(half, len(raw) - 5)
            upstream.sendall(raw[half:last])
            apply(operation, "last", client)
            upstream.sendall(raw[last:])
    except (EOFError, OSError, Dropped, ValueError):
        pass
    close_both()
    log(f"closed {number}")


def main():
    try:
        os.unlink(listen_path)
    except FileNotFoundError:
        pass
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(listen_path)
    server.listen(64)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    number = 0
    while True:
        client, _ = server.accept()
        number += 1
        if dead_rule[0] and rule_present(dead_rule[0]):
            log(f"refused {number}")
            client.close()
            continue
        dead_rule[0] = None
        threading.Thread(target=serve, args=(client, number), daemon=True).start()


main()
