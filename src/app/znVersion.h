#pragma once
// Version numbers of the program and the check for a newer published version.
//
// The check fetches the update descriptor (an XML document whose root holds "versao" and
// "prioridade") after a delay and reports to its notifier on the main thread. The network
// work is asynchronous, so nothing waits for it; the checker is a child of the notifier,
// so a notifier that goes away takes its pending check with it and never gets a result.

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class TznVersionInfo
{
public:
    TznVersionInfo() = default;  // 1.0.0.0
    // Four whole numbers separated by "." (blanks also separate, double quotes group);
    // fewer than four pieces or a piece that is no whole number throws std::invalid_argument.
    // A blank text gives 1.0.0.0.
    explicit TznVersionInfo(const QString &StrVersion);

    int Major = 1;
    int Minor = 0;
    int Release = 0;
    int Build = 0;

    QString AsString() const;
    // Strictly greater, number by number.
    bool Greater(const TznVersionInfo &anOther) const;
    bool operator==(const TznVersionInfo &o) const = default;
};

enum TznUpdatePriority { upNormal = 0, upUrgent = 1, upRequired = 2 };

class IznSiteVersionNotifier
{
public:
    virtual ~IznSiteVersionNotifier() = default;
    virtual void VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority,
                               const QString &Error) = 0;
};

// The program's own version (the build's version record), set when the settings object is
// made.
extern TznVersionInfo VersaoPrograma;

class TznVersionChecker : public QObject
{
    Q_OBJECT
public:
    // How long the descriptor's transfer may take.
    static constexpr int LimiteMs = 4000;
    // Largest descriptor read; anything longer is no descriptor.
    static constexpr qint64 TamanhoMaximo = 64 * 1024;

    // Starts at once: waits WaitTime ms, fetches anUrl and reports to aVersionNotifier.
    // anOwner (normally the notifier itself) owns the checker; the checker frees itself after
    // reporting.
    // LimitMs bounds the whole transfer.
    TznVersionChecker(const QString &anUrl, IznSiteVersionNotifier *aVersionNotifier, int WaitTime,
                      QObject *anOwner, int LimitMs = LimiteMs);
    ~TznVersionChecker() override;

    // The result, once reported.
    TznVersionInfo Versao() const { return m_versao; }
    TznUpdatePriority Prioridade() const { return m_prioridade; }
    QString Erro() const { return m_erro; }

    // Reads a descriptor; throws std::runtime_error when it is no descriptor.
    static void LerDescritor(const QByteArray &aXml, TznVersionInfo &aVersao, TznUpdatePriority &aPrioridade);

    static const QString MsgFalha;  // "Não foi possível verificar por novas versões."

private:
    void buscar();
    void recebido();
    void reportar(const QString &anError);

    QString m_url;
    IznSiteVersionNotifier *m_notifier;
    int m_limite;
    QNetworkAccessManager *m_rede = nullptr;
    QNetworkReply *m_reply = nullptr;
    TznVersionInfo m_versao;
    TznUpdatePriority m_prioridade = upNormal;
    QString m_erro;
    bool m_reportado = false;
};
