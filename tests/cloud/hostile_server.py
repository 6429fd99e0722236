#!/usr/bin/env python3
"""A TLS server on loopback that answers the game's sync requests badly on purpose.

The first path segment picks the fault, so one server serves every case: /good/v1/sync answers well,
/kill closes the connection while the request is still coming in, /close reads the whole request and
closes without an answer, /late answers after 13 s, /redirect sends a 302 to /good, and /notjson,
/array, /badutf8, /nocode, /big (65 KiB) and /deep (nested 100,000 deep) send 200 with a body that
is no usable answer; "once-" before a fault serves it the first time and a good answer after. Three ports: one with a certificate for localhost signed by the test CA, one
signed for another host name, one self-signed. Prints "HOSTILE listening on P1 P2 P3", serves until
killed, and stops by itself after --lifetime seconds.

Usage: hostile_server.py --dir CERTS [--lifetime 300]
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time

GOOD = {"id": "hostile_1", "key": "k3y-from-the-h0stile-server",
        "code": "HQ5T1234", "data": {"levels": {"l04_abyss": {"done": False, "pct": 44,
                                                              "coins": [False, False, False]}}}}


SEEN = set()
SEEN_LOCK = threading.Lock()


def body_of(mode):
    if mode == "good":
        return json.dumps(GOOD).encode()
    if mode == "notjson":
        return b"<html>not json</html>"
    if mode == "array":
        return b"[1, 2, 3]"
    if mode == "badutf8":
        return b'{"id": "hostile_1", "key": "k3y-from-the-h0stile-server", "code": "HQ5T\xff\xfe34", "data": {}}'
    if mode == "nocode":
        return json.dumps({"id": "hostile_1", "key": "k3y-from-the-h0stile-server", "data": {}}).encode()
    if mode == "big":
        filler = "x" * (65 * 1024)
        return json.dumps(dict(GOOD, pad=filler)).encode()
    if mode == "deep":
        return b"[" * 100000 + b"]" * 100000
    return b"{}"


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None, None
        data += chunk
    head, rest = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    path = lines[0].split(" ")[1] if len(lines[0].split(" ")) > 1 else "/"
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-length":
            length = int(value.strip())
    return path, (rest, length)


def serve(conn, port):
    try:
        path, body = read_request(conn)
        if path is None:
            return
        mode = path.strip("/").split("/")[0]
        if mode.startswith("once-"):
            # The fault the first time, a good answer after it.
            with SEEN_LOCK:
                mode = "good" if mode in SEEN else mode
                SEEN.add(path.strip("/").split("/")[0])
            mode = mode[len("once-"):] if mode.startswith("once-") else mode
        if mode == "kill":
            conn.close()  # the body never gets read: the client sees the connection die mid-request
            return
        rest, length = body
        while len(rest) < length:
            chunk = conn.recv(65536)
            if not chunk:
                return
            rest += chunk
        if mode == "close":
            conn.close()
            return
        if mode == "late":
            time.sleep(13)
        if mode == "redirect":
            head = ("HTTP/1.1 302 Found\r\nLocation: https://localhost:%d/good/v1/sync\r\n"
                    "Content-Length: 0\r\nConnection: close\r\n\r\n" % port)
            conn.sendall(head.encode())
            return
        payload = body_of(mode)
        head = ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n"
                "Connection: close\r\n\r\n" % len(payload))
        conn.sendall(head.encode() + payload)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def listener(context, port_holder):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(64)
    port_holder.append(sock.getsockname()[1])

    def loop():
        while True:
            raw, _ = sock.accept()
            try:
                conn = context.wrap_socket(raw, server_side=True)
            except (OSError, ssl.SSLError):
                raw.close()
                continue
            threading.Thread(target=serve, args=(conn, port_holder[0]), daemon=True).start()

    threading.Thread(target=loop, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--lifetime", type=float, default=300.0)
    args = parser.parse_args()
    ports = []
    for name in ("server", "elsewhere", "stranger"):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        ctx.load_cert_chain(os.path.join(args.dir, name + ".pem"), os.path.join(args.dir, name + ".key"))
        holder = []
        listener(ctx, holder)
        ports.append(holder[0])
    print("HOSTILE listening on %d %d %d" % tuple(ports), flush=True)
    time.sleep(args.lifetime)


if __name__ == "__main__":
    sys.exit(main())
