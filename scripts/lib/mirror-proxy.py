#!/usr/bin/env python3
"""The one way out of a network namespace with nothing in it: an HTTP proxy
on 127.0.0.1:PORT inside that namespace which forwards requests for the
package mirror's hosts alone, from outside it.

    mirror-proxy.py NETNS_FILE PORT READY_FIFO HOST...

It brings the namespace's loopback up, listens there, and writes one line
to READY_FIFO once apt inside can connect; it runs until it is stopped.
"""
import ctypes
import fcntl
import os
import socket
import struct
import sys
import threading

CLONE_NEWNET = 0x40000000
SIOCSIFFLAGS = 0x8914
IFF_UP, IFF_LOOPBACK, IFF_RUNNING = 0x1, 0x8, 0x40


def set_netns(fd):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.setns(fd, CLONE_NEWNET) != 0:
        raise OSError(ctypes.get_errno(), "setns")


def listen_inside(netns_file, port):
    # A socket belongs to the namespace it was made in; the connections to
    # the mirror are made after the switch back, outside.
    own = os.open("/proc/self/ns/net", os.O_RDONLY)
    inside = os.open(netns_file, os.O_RDONLY)
    set_netns(inside)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14s", b"lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, b""))
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(64)
    set_netns(own)
    os.close(own)
    os.close(inside)
    return server


def pipe(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(client, hosts):
    try:
        head = b""
        while b"\r\n\r\n" not in head:
            data = client.recv(65536)
            if not data:
                return
            head += data
        header, rest = head.split(b"\r\n\r\n", 1)
        lines = header.split(b"\r\n")
        method, target, version = lines[0].split(b" ", 2)
        if not target.startswith(b"http://"):
            raise ValueError(target)
        host, _, path = target[len(b"http://") :].partition(b"/")
        if host.decode() not in hosts:
            client.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            print(f"mirror-proxy: refused {target.decode()}", file=sys.stderr, flush=True)
            return
        # One request a connection: the next one is checked again.
        kept = [l for l in lines[1:] if not l.lower().startswith((b"connection:", b"proxy-connection:", b"keep-alive:"))]
        request = b"\r\n".join([method + b" /" + path + b" " + version] + kept + [b"Connection: close"]) + b"\r\n\r\n"
        upstream = socket.create_connection((host.decode(), 80), timeout=60)
        upstream.settimeout(None)
        upstream.sendall(request + rest)
        back = threading.Thread(target=pipe, args=(upstream, client), daemon=True)
        back.start()
        pipe(client, upstream)
        back.join()
    except (OSError, ValueError) as error:
        print(f"mirror-proxy: {error}", file=sys.stderr, flush=True)
    finally:
        client.close()


def main():
    netns_file, port, ready, *hosts = sys.argv[1:]
    server = listen_inside(netns_file, int(port))
    with open(ready, "w") as fifo:
        fifo.write("ready\n")
    while True:
        client, _ = server.accept()
        threading.Thread(target=serve, args=(client, set(hosts)), daemon=True).start()


if __name__ == "__main__":
    main()
