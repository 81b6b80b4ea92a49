# Minimal SMTP server for the mail client tests: STARTTLS with the given certificate, AUTH only after
# TLS, and every session written to a log file (commands, then the message).
import os
import socket
import ssl
import sys
import threading

porta_arquivo, cert, chave, saida = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, chave)
trava = threading.Lock()


def gravar(texto):
    with trava, open(saida, "ab") as f:
        f.write(texto)


class Conexao:
    def __init__(self, sock):
        self.sock, self.buf = sock, b""

    def linha(self):
        while b"\r\n" not in self.buf:
            d = self.sock.recv(4096)
            if not d:
                return None
            self.buf += d
        l, self.buf = self.buf.split(b"\r\n", 1)
        return l

    def enviar(self, t):
        self.sock.sendall(t + b"\r\n")


def atender(sock):
    c, tls = Conexao(sock), False
    try:
        c.enviar(b"220 teste ESMTP")
        while True:
            l = c.linha()
            if l is None:
                return
            cmd = l[:4].upper()
            gravar(b"CMD tls=%d %s\n" % (tls, l if cmd != b"AUTH" else b"AUTH ..."))
            if cmd == b"EHLO":
                extra = b"250-AUTH PLAIN\r\n" if tls else b"250-STARTTLS\r\n"
                c.sock.sendall(b"250-teste\r\n" + extra + b"250 OK\r\n")
            elif cmd == b"HELO":
                c.enviar(b"250 teste")
            elif cmd == b"STAR":
                c.enviar(b"220 pronto")
                c.sock = ctx.wrap_socket(c.sock, server_side=True)
                c.buf, tls = b"", True
            elif cmd == b"AUTH":
                if len(l.split()) < 3:  # no initial response: ask for it
                    c.enviar(b"334 ")
                    c.linha()
                c.enviar(b"235 ok")
            elif cmd in (b"MAIL", b"RCPT", b"RSET", b"NOOP"):
                c.enviar(b"250 ok")
            elif cmd == b"DATA":
                c.enviar(b"354 manda")
                corpo = b""
                while True:
                    l = c.linha()
                    if l is None or l == b".":
                        break
                    corpo += l + b"\n"
                gravar(b"MSG\n" + corpo)
                c.enviar(b"250 aceita")
            elif cmd == b"QUIT":
                c.enviar(b"221 tchau")
                return
            else:
                c.enviar(b"502 nao")
    except Exception as e:  # a refused handshake ends the session
        gravar(b"ERRO %s\n" % str(e).encode())
    finally:
        sock.close()


srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", 0))
srv.listen(5)
with open(porta_arquivo + ".tmp", "w") as f:
    f.write(str(srv.getsockname()[1]))
os.rename(porta_arquivo + ".tmp", porta_arquivo)  # readers never see a half-written file
while True:
    s, _ = srv.accept()
    threading.Thread(target=atender, args=(s,), daemon=True).start()
