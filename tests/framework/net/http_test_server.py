#!/usr/bin/env python3
"""Loopback HTTP server for the transfer tests.

Prints its port on the first line of stdout once it listens, and stops when stdin closes (or after a minute,
whatever happens first). Routes:
  /file         200 with Content-Length and the bytes of FILE_BYTES
  /missing      404 from http.server's own error page
  /error        500
  /keepopen     200, Content-Length 5, "hello", then the connection stays open
  /chunked      chunked "hello" + final chunk, sent one byte at a time
  /chunkext     chunked with chunk extensions on the size lines
  /lower        lower-case header names, chunked
  /untilclose   200 without length, body until the connection closes
  /nostatus     "hello\\r\\n\\r\\n" and close, no status line
  /closenow     close without sending a byte
  /short        Content-Length 100 but only 10 bytes, then close
  /silent       accept, never answer
  /trickle      200, Content-Length 16, "abcdefghijklmnop" one byte every 150 ms
  /endless      200 without length, a body without end (until the client goes)
  /endlessheader  a status line, then one header line without end
  POST /deluxe_error.php   parses the multipart body with the email package and answers one line per part:
                name<TAB>filename or "-"<TAB>hex of the part's bytes. A part named "reply" picks another
                answer: "silent" (none), "endless" (as /endless) or "large" (200 with 100 KiB of body).
  POST /slowread           reads 4 KiB of the request slowly, then drops the connection
"""
import email.parser
import email.policy
import http.server
import socket
import sys
import threading
import time

FILE_BYTES = bytes(range(256)) * 40 + b"tail\r\n\x00end"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def hold_open(self):
        # Until the client goes away (or the test's server stops).
        self.connection.settimeout(5)
        try:
            while self.connection.recv(1):
                pass
        except OSError:
            pass
        self.close_connection = True

    def endless(self, head):
        # As fast as the client takes it, until it hangs up.
        filler = b"x" * 65536
        try:
            self.raw(head)
            while True:
                self.raw(filler)
        except OSError:
            pass
        self.close_connection = True

    def chunked(self, extension):
        self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
        stream = (b"3" + extension + b"\r\nhel\r\n2" + extension + b"\r\nlo\r\n0" + extension + b"\r\n\r\n")
        for i in range(len(stream)):
            self.raw(stream[i:i + 1])
        self.close_connection = True

    def do_GET(self):
        route = self.path
        if route == "/file":
            self.send_response(200)
            self.send_header("Content-Length", str(len(FILE_BYTES)))
            self.end_headers()
            self.raw(FILE_BYTES)
        elif route == "/missing":
            self.send_error(404)
        elif route == "/error":
            self.send_error(500)
        elif route == "/keepopen":
            self.raw(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
            self.hold_open()
        elif route == "/chunked":
            self.chunked(b"")
        elif route == "/chunkext":
            self.chunked(b";name=value")
        elif route == "/lower":
            self.raw(b"HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            self.close_connection = True
        elif route == "/untilclose":
            self.raw(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello ")
            time.sleep(0.05)
            self.raw(b"world")
            self.close_connection = True
        elif route == "/nostatus":
            self.raw(b"hello\r\n\r\n")
            self.close_connection = True
        elif route == "/closenow":
            self.close_connection = True
        elif route == "/short":
            self.raw(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")
            self.close_connection = True
        elif route == "/silent":
            self.hold_open()
        elif route == "/trickle":
            self.raw(b"HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n")
            for c in b"abcdefghijklmnop":
                time.sleep(0.15)
                self.raw(bytes([c]))
            self.close_connection = True
        elif route == "/endless":
            self.endless(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
        elif route == "/endlessheader":
            self.endless(b"HTTP/1.1 200 OK\r\nX-Filler: ")
        else:
            self.send_error(400)

    def do_POST(self):
        if self.path == "/slowread":
            for _ in range(4):
                self.rfile.read(1024)
                time.sleep(0.01)
            # Unread bytes make the close a reset, as a server that gives up does.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            self.close_connection = True
            return
        length = int(self.headers["Content-Length"])
        body = self.rfile.read(length)
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + self.headers["Content-Type"].encode() + b"\r\n\r\n" + body)
        lines = []
        reply = None
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            filename = part.get_filename() or "-"
            payload = part.get_payload(decode=True)
            lines.append("%s\t%s\t%s\n" % (name, filename, payload.hex()))
            if name == "reply":
                reply = payload
        if reply == b"silent":
            self.hold_open()
            return
        if reply == b"endless":
            self.endless(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
            return
        answer = b"x" * 102400 if reply == b"large" else "".join(lines).encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.raw(answer)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are what several tests do on purpose


def main():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    stopper = threading.Thread(target=lambda: sys.stdin.read(), daemon=True)
    stopper.start()
    stopper.join(60)
    server.shutdown()


if __name__ == "__main__":
    main()
