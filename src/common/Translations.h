#pragma once
// Turkish texts for Qt's own dialogs and standard buttons.
class QApplication;

namespace common {

// Installs Qt's Turkish translation (qtbase_tr.qm from Qt's translation
// folder) and, above it, a few texts of our own for the standard buttons
// (Evet, Hayır, Tamam, İptal, Kapat, Kaydet) so that message boxes and button
// boxes read right even when the installed .qm lacks or changes them.
// Returns false when Qt's translation file could not be loaded; the button
// texts are installed in any case.
bool installTurkishTranslations(QApplication &app);

} // namespace common
