#!/usr/bin/python3
"""SMTP servers on 127.0.0.1 for the e-mail tests, one per behaviour, all in one process.

Usage: smtp_test_server.py WORKDIR
Makes two self-signed certificates with openssl in WORKDIR (one for localhost and
127.0.0.1, one naming another host), writes both to WORKDIR/trusted.pem for the client
to trust, starts the servers at ephemeral ports and prints one JSON line of their ports.
Each message received is written to WORKDIR/msg-<n>.json (envelope, login, the parsed
headers, body and attachments, and the raw data) before the server answers it.
Runs until killed.
"""

import asyncio
import base64
import email
import email.policy
import itertools
import json
import logging
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult

WORKDIR = sys.argv[1]
# aiosmtpd's own notices (e.g. on a legacy field it sets itself) are no test output.
logging.getLogger('mail.log').setLevel(logging.ERROR)
REJECTED = 'recusado@example.test'
counter = itertools.count(1)


def make_cert(name, host, alt):
    key = os.path.join(WORKDIR, name + '.key')
    crt = os.path.join(WORKDIR, name + '.crt')
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
                    '-nodes', '-keyout', key, '-out', crt, '-days', '2', '-subj', '/CN=' + host,
                    '-addext', 'subjectAltName=' + alt], check=True, capture_output=True)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(crt, key)
    return ctx, crt


def store(kind, session, envelope):
    msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
    body = None
    attachments = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() in ('inline', 'attachment') and part.get_filename():
            attachments.append({'filename': part.get_filename(),
                                'disposition': part.get_content_disposition(),
                                'type': part.get_content_type(),
                                'content': base64.b64encode(part.get_payload(decode=True)).decode()})
        elif body is None and part.get_content_type() == 'text/plain':
            body = part.get_content()
    sender = msg['From'].addresses[0] if msg['From'] and msg['From'].addresses else None
    record = {'kind': kind,
              'from_name': sender.display_name if sender else None,
              'from_address': sender.addr_spec if sender else None,
              'mail_from': envelope.mail_from,
              'rcpt_tos': envelope.rcpt_tos,
              'login': session.auth_data.login.decode() if session.auth_data else None,
              'password': session.auth_data.password.decode() if session.auth_data else None,
              'headers': {k.lower(): str(v) for k, v in msg.items()},
              'header_names': [k for k, _ in msg.items()],
              'body': body,
              'attachments': attachments,
              'raw': base64.b64encode(envelope.original_content).decode()}
    path = os.path.join(WORKDIR, 'msg-%d.json' % next(counter))
    with open(path + '.tmp', 'w') as f:
        json.dump(record, f)
    os.replace(path + '.tmp', path)


class Handler:
    def __init__(self, kind):
        self.kind = kind
        self.refused_once = False

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.kind == 'reject' and address.lower() == REJECTED:
            return '550 5.1.1 Mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        if self.kind == 'tempfail' and not self.refused_once:
            self.refused_once = True
            return '451 4.3.0 Try again later'
        store(self.kind, session, envelope)
        if self.kind == 'drop':
            # Kept, but the answer never comes: the client cannot know it was delivered.
            server.transport.close()
            return '250 OK'
        return '250 OK'


def authenticator(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=auth_data.password == b'segredo-teste', auth_data=auth_data)


async def main():
    ctx_local, crt_local = make_cert('local', 'localhost', 'DNS:localhost,IP:127.0.0.1')
    ctx_other, crt_other = make_cert('outro', 'outro.example.test', 'DNS:outro.example.test')
    with open(os.path.join(WORKDIR, 'trusted.pem'), 'w') as out:
        for crt in (crt_local, crt_other):
            with open(crt) as f:
                out.write(f.read())

    loop = asyncio.get_running_loop()
    # kind -> (SMTP options, implicit TLS context)
    kinds = {
        'plain': ({'authenticator': authenticator, 'auth_require_tls': False}, None),
        'starttls': ({'tls_context': ctx_local, 'require_starttls': True, 'authenticator': authenticator}, None),
        # The whole connection is TLS, which aiosmtpd does not see: AUTH is allowed at once.
        'ssl': ({'authenticator': authenticator, 'auth_require_tls': False}, ctx_local),
        'reject': ({}, None),
        'tempfail': ({}, None),
        'wronghost': ({'authenticator': authenticator, 'auth_require_tls': False}, ctx_other),
        'drop': ({}, None),
    }
    ports = {}
    for kind, (options, implicit) in kinds.items():
        handler = Handler(kind)
        server = await loop.create_server(
            lambda handler=handler, options=options: SMTP(handler, hostname='teste.local', **options),
            host='127.0.0.1', port=0, ssl=implicit)
        ports[kind] = server.sockets[0].getsockname()[1]
    print(json.dumps(ports), flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
