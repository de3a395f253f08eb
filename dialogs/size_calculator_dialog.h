// The size calculator: a modal dialog that converts between the finished size of a print and
// the pixel size the source images need for it, for a lens pitch and a number of pixels per
// lens. It neither reads nor writes the document; its fields start empty at every opening.
// Enter and Esc do nothing and there is no close box: "閉じる(&X)" is the only way out.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class CSizeCalculatorDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CSizeCalculatorDialog(QWidget* parent = nullptr);

    void accept() override {}
    void reject() override {}

  public slots:
    void OnImageSizeFromFinishedSize();  // "→"
    void OnFinishedSizeFromImageSize();  // "←"
    void OnCalculatorClose();            // "閉じる(&X)": ends the dialog with Accepted

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ImageSizeFromFinishedSize(QLineEdit* sizeField, QComboBox* unitField,
                                   QLineEdit* pixelField);
    void FinishedSizeFromImageSize(QLineEdit* pixelField, QComboBox* unitField,
                                   QLineEdit* sizeField);

    QLineEdit* m_lensPitch = nullptr;       // 1020
    QComboBox* m_lensDirection = nullptr;   // 1031, takes part in nothing
    QLineEdit* m_pixelsPerLens = nullptr;   // 1022
    QLineEdit* m_finishedWidth = nullptr;   // 1027
    QComboBox* m_widthUnit = nullptr;       // 1029
    QLineEdit* m_finishedHeight = nullptr;  // 1028
    QComboBox* m_heightUnit = nullptr;      // 1030
    QLineEdit* m_imageWidth = nullptr;      // 1025
    QLineEdit* m_imageHeight = nullptr;     // 1024
};
