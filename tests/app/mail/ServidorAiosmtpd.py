# Loopback SMTP server for the mail tests, on aiosmtpd: STARTTLS required, AUTH only after TLS, and each
# message parsed with the email package into a JSON file beside its raw bytes. It listens on a port of the
# kernel's choice and writes it into the file "pronto" of its folder once it accepts connections.
import asyncio
import json
import os
import socket
import ssl
import sys
import time

from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

cert, chave, pasta, usuario, senha = sys.argv[1:6]
sem_tls = len(sys.argv) > 6 and sys.argv[6] == "semtls"


class Destino:
    def __init__(self):
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        bruto = envelope.original_content or envelope.content
        msg = BytesParser(policy=policy.default).parsebytes(bruto)
        corpo = msg.get_body(preferencelist=("plain",))
        anexos = []
        for parte in msg.iter_attachments():
            dados = parte.get_payload(decode=True) or b""
            anexos.append({"nome": parte.get_filename(), "tamanho": len(dados),
                           "conteudo": dados.decode("latin-1")})
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "auth": session.authenticated,
            "subject": str(msg["Subject"]),
            "from": str(msg["From"]),
            "from_nome": msg["From"].addresses[0].display_name,
            "from_endereco": msg["From"].addresses[0].addr_spec,
            "reply_to": str(msg["Reply-To"]),
            "to": [a.addr_spec for a in msg["To"].addresses],
            "x_priority": str(msg["X-Priority"]),
            "corpo": corpo.get_content() if corpo is not None else None,
            "anexos": anexos,
        }
        base = os.path.join(pasta, "%03d" % self.n)
        with open(base + ".eml", "wb") as f:
            f.write(bruto)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 OK"


def autenticar(server, session, envelope, mechanism, auth_data):
    with open(os.path.join(pasta, "auth.log"), "a") as f:
        f.write("tls=%d\n" % (session.ssl is not None))
    ok = auth_data.login.decode() == usuario and auth_data.password.decode() == senha
    return AuthResult(success=ok)


class NaPortaLivre(Controller):
    """Listens on a port the kernel chooses when binding (port 0); the port it took in self.port."""

    def _create_server(self):
        escuta = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        escuta.bind((self.hostname, 0))
        self.port = escuta.getsockname()[1]
        return self.loop.create_server(self._factory_invoker, sock=escuta, ssl=self.ssl_context)


ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, chave)
if sem_tls:  # a server that offers no STARTTLS and takes AUTH in clear text
    controlador = NaPortaLivre(Destino(), hostname="127.0.0.1", auth_required=False,
                             auth_require_tls=False, authenticator=autenticar)
else:
    controlador = NaPortaLivre(Destino(), hostname="127.0.0.1", tls_context=ctx, require_starttls=True,
                             auth_required=True, auth_require_tls=True, authenticator=autenticar)
controlador.start()
# The port, written whole before the file takes its name: the tests read it from there.
with open(os.path.join(pasta, "pronto.tmp"), "w") as f:
    f.write(str(controlador.port))
os.rename(os.path.join(pasta, "pronto.tmp"), os.path.join(pasta, "pronto"))
try:
    while True:
        time.sleep(3600)
finally:
    controlador.stop()
