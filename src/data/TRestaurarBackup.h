#pragma once
// The restore of a backup over the data file, on a thread of its own: a ".dbak" file goes
// through the backup engine; any other file is taken as an archive of the previous
// generation, extracted into a private work folder, restored there as "db1.fdb" and
// migrated into the data file, with a "bak_imp_" copy of the data file taken first and put
// back when the migration fails. Every run ends with exactly one OnFinalizouRestauracao,
// which reaches a receiver on the main thread queued. The object frees itself when the
// thread ends. The data file's connection must be closed before the thread starts.

#include <QString>
#include <QThread>

class TRestaurarBackup : public QThread
{
    Q_OBJECT
public:
    TRestaurarBackup(const QString &ArquivoBackup, const QString &BancoDados, QObject *parent = nullptr);
    ~TRestaurarBackup() override;

    // The server administrator's password (a setting), for files named on a server only.
    QString Senha;

    QString ArquivoBackup() const { return FArquivoBackup; }
    QString BancoDados() const { return FBancoDados; }

    static const QString MsgCopiaArquivo;        // "Não foi possível fazer a cópia do arquivo."
    static const QString MsgCopiaSeguranca;      // the "bak_imp_" copy could not be made
    static const QString MsgExtrair;             // "Não foi possível extrair o arquivo de backup: "
    static const QString MsgCopiaNaoRecolocada;  // the copy could not be put back; %1 its path
    static const QString MsgPastaTrabalho;       // the work folder could not be made

signals:
    void OnFinalizouRestauracao(bool ComSucesso, const QString &Erro);

protected:
    void run() override;

private:
    // The previous-generation archive; false with the reason in FUltimoErro.
    bool RestaurarArquivoAntigo();
    // The archive into FTempDir; false with the reason in FUltimoErro.
    bool ExtrairArquivo();

    QString FArquivoBackup;
    QString FBancoDados;
    QString FTempDir;
    QString FUltimoErro;
};
