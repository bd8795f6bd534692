#pragma once
// Keeps only characters that the settings file can hold, in typed and pasted
// text alike. Line breaks go too: an entry is one line of the file. So does the
// null character, which no text field can hold (it would end every message
// made of the text, such as a failure that quotes it).

#include <QValidator>

class Cp1252Validator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;

    // Drops what cannot be kept, moves the cursor back by what was dropped
    // before it, and accepts the rest.
    State validate(QString &input, int &pos) const override;
};
