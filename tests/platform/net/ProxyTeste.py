# Minimal HTTP CONNECT proxy for the tests: demands Basic credentials, logs each CONNECT line and
# the credentials it got, and relays bytes both ways.
import base64
import os
import select
import socket
import sys
import threading

porta_arquivo, usuario, senha, log = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
esperado = "Basic " + base64.b64encode(("%s:%s" % (usuario, senha)).encode()).decode()


def gravar(texto):
    with open(log, "a") as f:
        f.write(texto + "\n")


def atender(c):
    try:
        cab = b""
        while b"\r\n\r\n" not in cab:
            d = c.recv(4096)
            if not d:
                return
            cab += d
        linhas = cab.decode().split("\r\n")
        gravar(linhas[0])
        auth = [l.split(":", 1)[1].strip() for l in linhas[1:] if l.lower().startswith("proxy-authorization:")]
        if not auth or auth[0] != esperado:
            gravar("AUTH RECUSADA")
            c.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"t\"\r\nContent-Length: 0\r\n\r\n")
            return
        gravar("AUTH OK")
        host, porta = linhas[0].split()[1].rsplit(":", 1)
        s = socket.create_connection((host, int(porta)))
        c.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        while True:
            r, _, _ = select.select([c, s], [], [], 10)
            if not r:
                return
            for a in r:
                d = a.recv(65536)
                if not d:
                    return
                (s if a is c else c).sendall(d)
    except Exception as e:
        gravar("ERRO " + str(e))
    finally:
        c.close()


srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", 0))
srv.listen(5)
with open(porta_arquivo + ".tmp", "w") as f:
    f.write(str(srv.getsockname()[1]))
os.rename(porta_arquivo + ".tmp", porta_arquivo)  # readers never see a half-written file
while True:
    c, _ = srv.accept()
    threading.Thread(target=atender, args=(c,), daemon=True).start()
