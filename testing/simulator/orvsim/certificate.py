"""A self-signed certificate for 127.0.0.1, made at start with openssl.

The installer's downloads do not verify peers, so any certificate does; the
context is lenient about protocol versions and ciphers so that older TLS
stacks can still connect.
"""
import os
import ssl
import subprocess

OPENSSL_TIMEOUT = 60


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    command = ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256",
               "-days", "30", "-subj", "/CN=127.0.0.1",
               "-addext", "subjectAltName=IP:127.0.0.1",
               "-keyout", key, "-out", cert]
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=OPENSSL_TIMEOUT, check=False)
    if result.returncode != 0:
        raise RuntimeError("openssl could not make a certificate: %s"
                           % result.stderr.decode(errors="replace").strip())
    return cert, key


def server_context(folder):
    cert, key = make_certificate(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    try:
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        context.minimum_version = ssl.TLSVersion.TLSv1
    except (ssl.SSLError, ValueError):
        pass  # this OpenSSL keeps its own floor
    return context
