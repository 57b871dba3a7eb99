/*
 * Draws the main window's icons as vector shapes, so one set of coordinates serves every size and
 * colour. IconePrincipal prepares a transparent pixmap and a painter scaled to the 24-unit grid,
 * then desenhar picks the shapes by icon. The cases change the pen and brush without restoring
 * them, which works because each call uses a new painter for a single icon.
 */
#include "app/ui/TalvoroMainIcones.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Every icon is drawn on a 24-unit grid and scaled.
void desenhar(QPainter &p, TIconePrincipal icone, const QColor &cor)
{
    // The width is in grid units and scales with the icon: 1.8 becomes 3.6 pixels at size 48 and
    // 1.2 at size 16. Outlines therefore reach 0.9 units beyond their coordinates.
    QPen pen(cor, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icone) {
    case TIconePrincipal::Menu:
        for (int y : {6, 12, 18})
            p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case TIconePrincipal::MenuRecolher:
        // The bars start at 9 instead of 4 to leave room for the arrow, which spans 3 to 7.
        for (int y : {6, 12, 18})
            p.drawLine(QPointF(9, y), QPointF(20, y));
        p.drawPolyline(QPolygonF{QPointF(7, 8), QPointF(3, 12), QPointF(7, 16)});
        break;
    case TIconePrincipal::Resumo: {
        // A house.
        QPainterPath casa;
        casa.moveTo(3, 11.5);
        casa.lineTo(12, 3.5);
        casa.lineTo(21, 11.5);
        p.drawPath(casa);
        // At x 5.5 and 18.5 the roof line passes at about y 9.3, so walls starting at 10 meet its
        // stroke without poking through it.
        p.drawPolyline(QPolygonF{QPointF(5.5, 10), QPointF(5.5, 20.5), QPointF(18.5, 20.5), QPointF(18.5, 10)});
        p.drawRect(QRectF(10, 14, 4, 6.5));
        break;
    }
    case TIconePrincipal::Contas: {
        // A wallet.
        p.drawRoundedRect(QRectF(3, 6.5, 18, 13.5), 2.5, 2.5);
        p.drawLine(QPointF(5, 6.5), QPointF(16, 3.5));
        p.drawLine(QPointF(16, 3.5), QPointF(17, 6.5));
        p.drawRoundedRect(QRectF(14.5, 11, 6.5, 5), 1.5, 1.5);
        // Set after the outlines, which would otherwise be filled too. The pen still strokes the
        // dot, so its radius of 0.8 shows as 1.7.
        p.setBrush(cor);
        p.drawEllipse(QPointF(17, 13.5), 0.8, 0.8);
        break;
    }
    case TIconePrincipal::Agendamentos:
    case TIconePrincipal::Boletos: {
        // A calendar page.
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        // Without a pen the squares keep their 2.4 units. A stroke would widen them to 4.2, more
        // than the step of 4, and they would merge.
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(6.5 + c * 4, 12 + r * 4, 2.4, 2.4));
        break;
    }
    case TIconePrincipal::Planejamento: {
        // A target.
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        p.setBrush(cor);
        p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12, 12), QPointF(20, 4));
        p.drawPolyline(QPolygonF{QPointF(17, 3.5), QPointF(20.5, 3.5), QPointF(20.5, 7)});
        break;
    }
    case TIconePrincipal::Favorecidos: {
        // Two people.
        p.drawEllipse(QPointF(9, 8), 3.2, 3.2);
        QPainterPath corpo;
        corpo.moveTo(3, 20);
        // With both control points at y 13.5 the shoulders peak at about 15.1 (a quarter of 20
        // plus three quarters of 13.5), clear of the head, which ends at 11.2.
        corpo.cubicTo(3, 13.5, 15, 13.5, 15, 20);
        p.drawPath(corpo);
        p.drawEllipse(QPointF(16.5, 8.5), 2.6, 2.6);
        QPainterPath outro;
        outro.moveTo(16.5, 14);
        // Only the right shoulder is drawn, starting at x 16.5, so it doesn't cross the first
        // body, which ends at 15.
        outro.cubicTo(19, 14, 21, 15.8, 21, 19);
        p.drawPath(outro);
        break;
    }
    case TIconePrincipal::Relatorios: {
        // A bar chart.
        p.drawLine(QPointF(3.5, 20.5), QPointF(20.5, 20.5));
        p.setBrush(cor);
        // The pen goes only after the base line is drawn. All three bars end at y 19 (12 + 7, 6 +
        // 13, 9.5 + 9.5), just above that line's stroke, which starts at 19.6.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(5, 12, 3.4, 7), 0.8, 0.8);
        p.drawRoundedRect(QRectF(10.3, 6, 3.4, 13), 0.8, 0.8);
        p.drawRoundedRect(QRectF(15.6, 9.5, 3.4, 9.5), 0.8, 0.8);
        break;
    }
    case TIconePrincipal::Listas: {
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6.5 + i * 5.5;
            p.drawLine(QPointF(9, y), QPointF(20.5, y));
            p.setBrush(cor);
            p.drawEllipse(QPointF(5, y), 1.2, 1.2);
            p.setBrush(Qt::NoBrush);
        }
        break;
    }
    case TIconePrincipal::Ajuda: {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath q;
        q.moveTo(9.3, 9.5);
        q.cubicTo(9.3, 6.2, 14.7, 6.2, 14.7, 9.5);
        q.cubicTo(14.7, 11.5, 12, 11.8, 12, 14);
        p.drawPath(q);
        // The brush must wait until the hook is drawn: drawPath fills an open path as if it were
        // closed.
        p.setBrush(cor);
        p.drawEllipse(QPointF(12, 17.2), 0.9, 0.9);
        break;
    }
    case TIconePrincipal::Ferramentas: {
        // A wrench.
        QPainterPath chave;
        chave.moveTo(14.5, 3.5);
        chave.cubicTo(11, 4, 9.5, 7.5, 11, 10.5);
        chave.lineTo(3.8, 17.7);
        chave.cubicTo(3, 18.5, 3, 20, 3.8, 20.5);
        chave.cubicTo(4.5, 21.2, 5.8, 21.2, 6.5, 20.3);
        chave.lineTo(13.5, 13);
        chave.cubicTo(16.5, 14.5, 20, 13, 20.5, 9.5);
        chave.lineTo(17.5, 12);
        chave.lineTo(15, 11.5);
        chave.lineTo(12.5, 9);
        chave.lineTo(12, 6.5);
        chave.closeSubpath();
        p.drawPath(chave);
        break;
    }
    case TIconePrincipal::Configuracoes: {
        // A gear.
        QPainterPath engrenagem;
        const int dentes = 8;
        // Sixteen steps of 22.5 degrees alternate between tooth tops at radius 9 and gaps at 6.8.
        // Step 0 runs from -11.25 to 11.25 degrees at radius 9, a tooth facing right; step 1
        // begins at 11.25 degrees at 6.8, so the line to its p0 is the tooth's side. closeSubpath
        // adds the last side, from the final gap back to the first tooth.
        for (int i = 0; i < dentes * 2; ++i) {
            const qreal a = (i * M_PI) / dentes - M_PI / (dentes * 2);
            const qreal r0 = (i % 2 == 0) ? 9 : 6.8;
            const qreal a1 = a + M_PI / dentes;
            const QPointF p0(12 + r0 * qCos(a), 12 + r0 * qSin(a));
            const QPointF p1(12 + r0 * qCos(a1), 12 + r0 * qSin(a1));
            if (i == 0)
                engrenagem.moveTo(p0);
            else
                engrenagem.lineTo(p0);
            engrenagem.lineTo(p1);
        }
        engrenagem.closeSubpath();
        p.drawPath(engrenagem);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case TIconePrincipal::Sair: {
        // A power sign.
        QRectF arco(4, 4.5, 16, 16);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 125 and spanning 290 ends at 415, which is 55, leaving a 70-degree opening centred on
        // the top for the vertical line.
        p.drawArc(arco, 125 * 16, 290 * 16);
        p.drawLine(QPointF(12, 2.8), QPointF(12, 12));
        break;
    }
    case TIconePrincipal::NovoItem:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case TIconePrincipal::Tarefas:
    case TIconePrincipal::TarefasNovas: {
        // A clipboard with checks.
        p.drawRoundedRect(QRectF(4.5, 4.5, 15, 17), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.8, 6, 3.4), 1, 1);
        p.drawPolyline(QPolygonF{QPointF(7.5, 11.5), QPointF(9, 13), QPointF(11.5, 10.5)});
        p.drawLine(QPointF(13, 11.8), QPointF(17, 11.8));
        p.drawPolyline(QPolygonF{QPointF(7.5, 16.5), QPointF(9, 18), QPointF(11.5, 15.5)});
        p.drawLine(QPointF(13, 16.8), QPointF(17, 16.8));
        if (icone == TIconePrincipal::TarefasNovas) {
            // The badge ignores the requested colour and comes last to cover the board's corner;
            // the white rim sets it apart. With half the rim it reaches x 23.4 (18.5 + 4.3 + 0.6),
            // still inside the grid.
            p.setPen(QPen(Qt::white, 1.2));
            p.setBrush(QColor(215, 40, 40));
            p.drawEllipse(QPointF(18.5, 5.5), 4.3, 4.3);
        }
        break;
    }
    case TIconePrincipal::Pesquisar:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts at the rim: at 45 degrees a radius of 6 reaches about 14.2.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    }
}

} // namespace

QPixmap IconePrincipal(TIconePrincipal anIcone, int aSize, const QColor &aColor)
{
    QPixmap pix(aSize, aSize);
    // A new pixmap's content is undefined, so it has to be cleared before drawing.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The division is in floating point: size 16 gives 0.667, where integers would give 0. The
    // scale must be set before desenhar, which knows only grid units.
    p.scale(aSize / 24.0, aSize / 24.0);
    desenhar(p, anIcone, aColor);
    return pix;
}
