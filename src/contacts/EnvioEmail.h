#pragma once
// Sending one plain-text message with files attached over SMTP (libcurl), through a
// sending account: implicit TLS ("smtps") when the account uses SSL, STARTTLS required
// when it uses TLS, plain SMTP otherwise. Certificates and host names are always verified.
// Blocking; safe to run on a worker thread (it touches no widget and no database).

#include "app/TContaEmail.h"

#include <QString>
#include <QStringList>

struct TMensagemEmail
{
    QStringList Para;       // recipient addresses
    QStringList CC;         // copy recipients
    QString Assunto;
    QString Texto;          // plain text; its line breaks go out as CR LF
    QStringList Arquivos;   // full paths, each attached inline
};

struct TResultadoEnvioEmail
{
    bool Enviado = false;
    QString Erro;           // why it failed; never holds the password
    int Tentativas = 0;     // attempts made
};

// At most this many attempts; only a send the server surely did not accept is repeated.
constexpr int TentativasEnvioEmail = 3;

TResultadoEnvioEmail EnviarMensagemEmail(const TContaEmail &aConta, const TMensagemEmail &aMensagem);

// The addresses of a typed list: split at ";" and blanks, empty parts dropped.
QStringList DividirEnderecosEmail(const QString &aTexto);
// Line breaks (CR LF, CR or LF) become one blank each, so a header stays one line.
QString TextoEmUmaLinha(const QString &aTexto);

// The certificates (a PEM file) trusted for the server in place of the system's list;
// empty restores the system's. Tests trust their own server this way.
void DefinirCertificadosEmail(const QString &aArquivoPem);
