/*
 * Rebuilds the text one code point at a time, so a surrogate pair is kept or dropped whole.
 */
#include "ui/cp1252_validator.h"

#include <algorithm>

#include "runtime/cp1252.h"

QValidator::State Cp1252Validator::validate(QString &input, int &pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size();) {
        const QChar c = input.at(i);
        char32_t codePoint = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, input.at(i + 1));
            length = 2;
        }
        if (codePoint != U'\n' && codePoint != U'\r' && codePoint != U'\0' &&
            qor::IsCp1252Character(codePoint)) {
            kept.append(input.mid(i, length));
        } else if (i < pos) {
            // Only units before the cursor count: with the cursor at 1, inside a dropped pair
            // starting at 0, min(2, 1 - 0) moves it back by 1, to 0.
            newPos -= static_cast<int>(std::min<qsizetype>(length, pos - i));
        }
        i += length;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}
