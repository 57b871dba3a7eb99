#pragma once
// One sending e-mail account handed from the configuration to the sending code. Kept
// beside the configuration module, which makes it, so the layers below contacts see it.

#include <QString>

class TContaEmail
{
public:
    TContaEmail() = default;
    TContaEmail(int anId, const QString &aNome, const QString &aRemetente, const QString &anEmail,
                const QString &aSmtp, int aPorta, const QString &anUsuario, const QString &aSenha,
                bool anUsarSSL, bool anUsarTLS, bool aTesteOK, const QString &anAssinatura)
        : ID(anId), Nome(aNome), Remetente(aRemetente), Email(anEmail), SMTP(aSmtp), Porta(aPorta),
          Usuario(anUsuario), Senha(aSenha), UsarSSL(anUsarSSL), UsarTLS(anUsarTLS), TesteOk(aTesteOK),
          Assinatura(anAssinatura)
    {
    }

    int ID = 0;             // the CONTA_EMAIL row, -1 for the service account
    QString Nome;
    QString Remetente;      // sender's display name
    QString Email;          // sender's address
    QString SMTP;           // server host
    int Porta = 0;
    QString Usuario;
    QString Senha;          // plain text: never logged nor shown
    bool UsarSSL = false;
    bool UsarTLS = false;
    bool TesteOk = false;
    QString Assinatura;
};
