#pragma once
// Schema versioning: the single-row table DB_VERSAO records the last update step that
// ran; at every start the version is read once and every newer step runs, in order.

#include "data/THIBVersionUpdateScript.h"

#include <QObject>
#include <QStringList>
#include <functional>

class TUpdateData : public QObject
{
    Q_OBJECT
public:
    explicit TUpdateData(QObject *parent = nullptr);
    ~TUpdateData() override;

    // Creates DB_VERSAO when the connection does not know it, then reads the version.
    void VerifcarTbVersao();
    // Runs one step; a failure is reported through OnErro and the run goes on.
    void ExecutarScript(THIBVersionUpdateScript &aHIBScript);
    // Runs the update modules in order, then makes sure our own indexes and account totals are there.
    void ExecutarAtualizacoesBanco();
    // Records and reports a failure of work that is not a versioned step.
    void ReportarErro(const QString &anOQue, const QString &aErro);

    const TVersionNumber &CurrVersao() const { return FCurrVersao; }
    // The schema version this program brings a data file to: its last update step.
    static TVersionNumber VersaoDoPrograma();
    // True when the version read is beyond VersaoDoPrograma: a newer program changed the
    // file in ways this one does not know.
    bool ArquivoMaisNovo() const;
    static bool MaisNovaQueOPrograma(const TVersionNumber &aVersao);

    // Reads a version table on the shared connection and transaction; raises
    // "# Ler TB Versao: <table> -> <message>" on failure.
    static TVersionNumber LerTbVersao(const QString &aTable, const TFieldNames &aFieldNames = {});
    static QString MensagemErro(const TVersionNumber &aVersion, const QString &aErro);

    // The program sets these to the UI kit's error dialog and wait cursor; without a
    // hook a failing step's message is only recorded in ErrosRegistrados.
    std::function<void(const QString &mensagem)> OnErro;
    std::function<void(bool ocupado)> OnAguarde;
    QStringList ErrosRegistrados;

private:
    TVersionNumber FCurrVersao;
};

// The one global instance (set while a TUpdateData exists).
extern TUpdateData *UpdateData;
