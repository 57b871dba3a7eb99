#!/usr/bin/env bash
# The model tiers never see a widget: outside src/kit and the src/*/ui folders (and the
# programs on top), no file includes a kit or ui header or a Qt Widgets header; the same
# holds for the model's tests. Prints each offending line and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_widgets_dir=$(find /usr/include -maxdepth 3 -type d -name QtWidgets -path '*qt6*' 2>/dev/null | head -1)
widget_headers=()
if [ -n "$qt_widgets_dir" ]; then
    while IFS= read -r h; do widget_headers+=("$h"); done < <(ls "$qt_widgets_dir" | grep -v '\.h$' )
fi
# Without Qt's headers installed, the classes the model would be most tempted by.
[ ${#widget_headers[@]} -eq 0 ] && widget_headers=(QWidget QDialog QApplication QMessageBox QLineEdit QLabel
    QComboBox QTreeView QTableView QPushButton QAction QMenu QFileDialog QAbstractItemView)

pattern='#include[[:space:]]*"([a-z-]+/)?(kit|ui)/|#include[[:space:]]*<QtWidgets/'
pattern+="|#include[[:space:]]*<($(IFS='|'; echo "${widget_headers[*]}"))>"

model_files() {
    find src tests -type f \( -name '*.h' -o -name '*.cpp' \) \
        -not -path 'src/kit/*' -not -path '*/ui/*' -not -path 'src/backup-program/*' \
        -not -path 'tests/kit/*' -not -path 'tests/program/*' -not -path 'tests/support/*' \
        -not -path 'src/TalvoroQuarplus.cpp'
}

status=0
while IFS= read -r f; do
    if grep -nE "$pattern" "$f" | sed "s|^|$f:|"; then
        status=1
    fi
done < <(model_files)
if [ $status -ne 0 ]; then
    echo "A file of the model tiers includes a widget, kit or ui header (listed above)." >&2
fi
exit $status
