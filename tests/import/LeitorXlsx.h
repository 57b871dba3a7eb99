#pragma once
// Reads back the first sheet of an .xlsx workbook the way a spreadsheet would: the cells of
// xl/worksheets/sheet1.xml with shared strings resolved and each cell's number format from
// xl/styles.xml; also the frozen pane and the autofilter. Through libzip and Qt's XML
// reader, so the test does not trust the writer's own library.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace xlsx {

struct Celula
{
    QString tipo;       // the "t" attribute: "s" shared string, "str", "inlineStr", "" number
    QString valor;      // the text of a string cell, the number as written otherwise
    QString formato;    // the number format's code ("General" when none)
    bool formula = false;
};

struct Planilha
{
    bool ok = false;
    QString erro;
    QMap<QString, Celula> celulas;  // by reference, "A1"
    QString painel;                 // "<ySplit>|<topLeftCell>|<state>" of a pane, if any
    QString autoFiltro;             // the autoFilter's ref
    int ultimaLinha = 0;

    Celula at(const QString &ref) const { return celulas.value(ref); }
    QString texto(const QString &ref) const { return celulas.value(ref).valor; }
    // The header row's texts, A1 onwards.
    QStringList cabecalho() const
    {
        QStringList out;
        for (int c = 0;; ++c) {
            const QString ref = coluna(c) + QLatin1Char('1');
            if (!celulas.contains(ref))
                return out;
            out << celulas.value(ref).valor;
        }
    }
    static QString coluna(int c)
    {
        QString s;
        for (++c; c > 0; c = (c - 1) / 26)
            s.prepend(QChar(u'A' + (c - 1) % 26));
        return s;
    }
};

inline QByteArray lerEntrada(zip_t *z, const char *nome, bool *achou)
{
    QByteArray out;
    *achou = false;
    zip_file_t *f = zip_fopen(z, nome, 0);
    if (!f)
        return out;
    *achou = true;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0)
        out.append(buf, qsizetype(n));
    zip_fclose(f);
    return out;
}

inline Planilha ler(const QString &arquivo)
{
    Planilha p;
    int err = 0;
    zip_t *z = zip_open(arquivo.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) {
        p.erro = QStringLiteral("não é um zip");
        return p;
    }
    bool temFolha = false, temStrings = false, temEstilos = false;
    const QByteArray folha = lerEntrada(z, "xl/worksheets/sheet1.xml", &temFolha);
    const QByteArray strings = lerEntrada(z, "xl/sharedStrings.xml", &temStrings);
    const QByteArray estilos = lerEntrada(z, "xl/styles.xml", &temEstilos);
    zip_close(z);
    if (!temFolha || !temEstilos) {
        p.erro = QStringLiteral("folha ou estilos ausentes");
        return p;
    }

    QStringList compartilhadas;
    if (temStrings) {
        QXmlStreamReader x(strings);
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                dentro = true;
                atual.clear();
            } else if (x.isStartElement() && x.name() == u"t" && dentro) {
                atual += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                compartilhadas << atual;
                dentro = false;
            }
        }
    }

    // Number formats: the built-in ones the writer may refer to, then the file's own.
    QHash<int, QString> codigos{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},    {3, QStringLiteral("#,##0")},
                                {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yy")},
                                {22, QStringLiteral("m/d/yy h:mm")}};
    QList<int> xfs;
    {
        QXmlStreamReader x(estilos);
        bool emCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                codigos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.isStartElement() && x.name() == u"cellXfs")
                emCellXfs = true;
            else if (x.isEndElement() && x.name() == u"cellXfs")
                emCellXfs = false;
            else if (emCellXfs && x.isStartElement() && x.name() == u"xf")
                xfs << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }

    QXmlStreamReader x(folha);
    QString ref;
    Celula c;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) {
            if (x.isEndElement() && x.name() == u"c") {
                if (c.tipo == u"s")
                    c.valor = compartilhadas.value(c.valor.toInt());
                p.celulas.insert(ref, c);
                int i = 0;
                while (i < ref.size() && ref[i].isLetter())
                    ++i;
                p.ultimaLinha = qMax(p.ultimaLinha, ref.mid(i).toInt());
            }
            continue;
        }
        const auto n = x.name();
        if (n == u"pane") {
            p.painel = x.attributes().value(QLatin1String("ySplit")).toString() + QLatin1Char('|')
                       + x.attributes().value(QLatin1String("topLeftCell")).toString() + QLatin1Char('|')
                       + x.attributes().value(QLatin1String("state")).toString();
        } else if (n == u"autoFilter") {
            p.autoFiltro = x.attributes().value(QLatin1String("ref")).toString();
        } else if (n == u"c") {
            ref = x.attributes().value(QLatin1String("r")).toString();
            c = Celula();
            c.tipo = x.attributes().value(QLatin1String("t")).toString();
            const int s = x.attributes().value(QLatin1String("s")).toInt();
            c.formato = codigos.value(xfs.value(s), QStringLiteral("?"));
        } else if (n == u"v") {
            c.valor = x.readElementText();
        } else if (n == u"f") {
            c.formula = true;
        } else if (n == u"t") {
            c.valor += x.readElementText();
        }
    }
    if (x.hasError()) {
        p.erro = x.errorString();
        return p;
    }
    p.ok = true;
    return p;
}

} // namespace xlsx
