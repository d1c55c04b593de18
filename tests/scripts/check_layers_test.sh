#!/usr/bin/env bash
# The layering check passes on the tree and fails, naming file and line, on each planted
# include that points the wrong way, on each planted static setter and on each planted mutable
# static function hook.
# Usage: check_layers_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-layers"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# A tiny tree that passes: a core file including QtCore and a header of its own layer, a
# widget file including Qt Widgets.
plant_base() {
    rm -rf "$work/src" "$work/scripts"
    mkdir -p "$work/src/core/a" "$work/src/presentation/features/x/view" "$work/src/utils"
    printf '#pragma once\n#include <QString>\n#include "core/a/b.h"\n' > "$work/src/core/a/a.h"
    printf '#pragma once\n' > "$work/src/core/a/b.h"
    printf '#include <QWidget>\n#include <QtWidgets/QLabel>\n' > "$work/src/presentation/features/x/view/x_view.cpp"
    printf '#include "core/a/a.h"\n' > "$work/src/utils/u.cpp"
    # One file in each further layer, including the layer just below it.
    local below=utils layer
    for layer in domain services infrastructure offline data presentation app; do
        mkdir -p "$work/src/$layer"
        printf '#include "%s/x.h"\n' "$below" > "$work/src/$layer/x.cpp"
        printf '#pragma once\n' > "$work/src/$layer/x.h"
        below=$layer
    done
    printf '#pragma once\n' > "$work/src/utils/x.h"
    mkdir -p "$work/src/platform" "$work/src/updater"
    printf '#include <QString>\n' > "$work/src/platform/p.cpp"
    printf '#include <QCoreApplication>\n' > "$work/src/updater/main.cpp"
    # The static setters kept: an ambient service's place and a function over the state it is given.
    printf '#pragma once\nclass K {\n  public:\n    static void setInstance(K* k);\n    static void setPart(State& s, int i);\n};\n' \
        > "$work/src/core/a/kept.h"
    # Functions that hand no hook out: by value, by const reference, a constant; and a function
    # type's name that a planted hook may use.
    printf '%s\n' '#pragma once' 'using Source = std::function<int()>;' 'class F {' '  public:' \
        '    static std::function<void()> make();' '    const std::function<void()>& handler() const;' \
        '    static const std::function<void()> kNone;' '    static const PlayerFactory& factory();' '};' \
        > "$work/src/core/a/functions.h"
}

expect_base_passes

# file | text planted as its second line | what the message must name
cases=(
    'core/a/a.h|#include "presentation/features/x/view/x_view.h"|src/core/a/a.h:2:'
    'core/a/a.h|#include "infrastructure/sales/sales_support.h"|src/core/a/a.h:2:'
    'core/a/a.h|#include "data/db/store.h"|src/core/a/a.h:2:'
    'core/a/a.h|  #  include "services/print_service.h"|src/core/a/a.h:2:'
    'core/a/a.h|#include <QWidget>|src/core/a/a.h:2:'
    'core/a/a.h|#include <QtWidgets/QPushButton>|src/core/a/a.h:2:'
    'utils/u.cpp|#include <QtWidgets>|src/utils/u.cpp:2:'
    'utils/u.cpp|#include <QApplication>|src/utils/u.cpp:2:'
    'utils/u.cpp|#include "presentation/features/x/view/x_view.h"|src/utils/u.cpp:2:'
    # Each layer including the one just above it.
    'platform/p.cpp|#include "core/a/b.h"|src/platform/p.cpp:2:'
    'core/a/a.h|#include "utils/x.h"|src/core/a/a.h:2:'
    'utils/u.cpp|#include "domain/x.h"|src/utils/u.cpp:2:'
    'domain/x.cpp|#include "services/x.h"|src/domain/x.cpp:2:'
    'services/x.cpp|#include "infrastructure/x.h"|src/services/x.cpp:2:'
    'infrastructure/x.cpp|#include "offline/x.h"|src/infrastructure/x.cpp:2:'
    'offline/x.cpp|#include "data/x.h"|src/offline/x.cpp:2:'
    'data/x.cpp|#include "presentation/x.h"|src/data/x.cpp:2:'
    'presentation/x.cpp|#include "app/x.h"|src/presentation/x.cpp:2:'
    # A layer far above, and the standalone updater either way.
    'domain/x.cpp|#include "presentation/x.h"|src/domain/x.cpp:2:'
    'updater/main.cpp|#include "core/a/a.h"|src/updater/main.cpp:2:'
    'utils/u.cpp|#include "updater/main.h"|src/utils/u.cpp:2:'
    # A static setter handing a collaborator or a parameter to the next call.
    'core/a/a.h|    static void setClient(Client* client);|src/core/a/a.h:2:'
    'core/a/a.h|static void setBaseUrlForTests(const QString\& baseUrl);|src/core/a/a.h:2:'
    'core/a/a.h|    static void setCounters(Counter orders, Counter payees);|src/core/a/a.h:2:'
    # A mutable static function hook: a reference to a function, to a factory or to a function
    # type's name handed out, declared or defined, and a static function member.
    'core/a/a.h|    static std::function<void(Severity)>\& onAlert();|src/core/a/a.h:2:'
    'utils/u.cpp|std::function<void()>\& Health::onLost() {|src/utils/u.cpp:2:'
    'core/a/a.h|StreamPlayerFactory\& streamPlayerFactory();|src/core/a/a.h:2:'
    'utils/u.cpp|Source\& sourceForTests() {|src/utils/u.cpp:2:'
    'core/a/a.h|    static std::function<QCoro::Task<QString>()> machineIdSource;|src/core/a/a.h:2:'
    'core/a/a.h|    inline static std::function<void()> onExpired = {};|src/core/a/a.h:2:'
)
# Each case planted alone in a tree as the given step plants it: it fails, and its message names
# what the case says.
expect_cases_refused() {  # expect_cases_refused <plant step> <file|text|expected>...
    local plant=$1 c file text where out
    shift
    for c in "$@"; do
        IFS='|' read -r file text where <<< "$c"
        "$plant"
        sed -i "1a\\$text" "$work/src/$file"
        if out=$("$script" "$work/src" 2>&1); then
            echo "FAIL: passed with '$text' in $file"; failed=1
        elif ! grep -qF -- "$where" <<< "$out"; then
            echo "FAIL: '$text' in $file: the message does not name $where:"; echo "$out"; failed=1
        fi
    done
}
expect_cases_refused plant_base "${cases[@]}"

# The JSON-form ratchet. A feature's and a service area's files include the JSON object header
# only from their folder's list, and the list names no file that stopped including it.
plant_json() {  # plant_json <listed file, or none>
    plant_base
    mkdir -p "$work/src/core/json" "$work/src/presentation/features/x/controller" "$work/src/services/y"
    printf '#pragma once\n' > "$work/src/core/json/json_object.h"
    printf '#include "core/a/a.h"\n' > "$work/src/presentation/features/x/controller/c.cpp"
    printf '#include "core/a/a.h"\n' > "$work/src/services/y/s.h"
    if [[ -n ${1:-} ]]; then
        mkdir -p "$work/scripts"
        printf '# presentation/features/x\n%s\n' "$1" > "$work/scripts/json-object-allowed.txt"
    fi
}
# A listed file that includes it passes; the header itself and the lower layers need no list.
plant_json presentation/features/x/controller/c.cpp
sed -i '1a\#include "core/json/json_object.h"' "$work/src/presentation/features/x/controller/c.cpp"
sed -i '1a\#include "core/json/json_object.h"' "$work/src/utils/u.cpp"
out=$("$script" "$work/src" 2>&1) || { echo "FAIL: a listed JSON include was refused:"; echo "$out"; failed=1; }
# An unlisted one fails, in a feature and in a service area, with or without a list file.
plant_json
sed -i '1a\#include "core/json/json_object.h"' "$work/src/presentation/features/x/controller/c.cpp"
expect_refused "an unlisted JSON include in a feature" 'src/presentation/features/x/controller/c.cpp:2:'
plant_json presentation/features/x/controller/c.cpp
sed -i '1a\#include "core/json/json_object.h"' "$work/src/presentation/features/x/controller/c.cpp"
sed -i '1a\  #  include <core/json/json_object.h>' "$work/src/services/y/s.h"
expect_refused "an unlisted JSON include in a service area" 'src/services/y/s.h:2:'
# Naming the form without its object header counts too: another core/json/ header, a forward
# declaration, the raw document type, Qt's own JSON types. A word that only contains it does not.
for form in '#include "core/json/json.h"' 'class JsonObject;' '    const Json* v = nullptr;' \
    'QList<JsonValue> values;' 'QJsonDocument doc;'; do
    plant_json
    sed -i "1a\\$form" "$work/src/services/y/s.h"
    expect_refused "an unlisted '$form' in a service area" 'src/services/y/s.h:2:'
done
plant_json
sed -i '1a\// toJsonText() and JsonObjects in prose, MyJsonValue' "$work/src/services/y/s.h"
out=$("$script" "$work/src" 2>&1) || { echo "FAIL: a word containing Json was refused:"; echo "$out"; failed=1; }
# A listed file that no longer includes it, or is gone, fails: the list only shrinks.
plant_json presentation/features/x/controller/c.cpp
expect_refused "a listed file without the JSON include" 'src/presentation/features/x/controller/c.cpp: listed'
plant_json presentation/features/x/controller/gone.cpp
expect_refused "a listed file that is gone" 'src/presentation/features/x/controller/gone.cpp: listed'

# The parts of presentation/: shell > routing > features > widgets > state, and between two
# features only the arrows of scripts/feature-arrows.txt, one way each.
plant_parts() {  # plant_parts <arrow lines of the list...>
    plant_base
    local part
    for part in shell routing widgets state features/a/view features/b/utils features/c/controller; do
        mkdir -p "$work/src/presentation/$part"
        printf '#pragma once\n' > "$work/src/presentation/$part/p.h"
        printf '#include "presentation/%s/p.h"\n' "$part" > "$work/src/presentation/$part/p.cpp"
    done
    # Each part including the one below it, and a listed arrow followed.
    printf '#include "presentation/routing/p.h"\n' >> "$work/src/presentation/shell/p.cpp"
    printf '#include "presentation/features/a/view/p.h"\n' >> "$work/src/presentation/routing/p.cpp"
    printf '#include "presentation/widgets/p.h"\n#include "presentation/features/b/utils/p.h"\n' \
        >> "$work/src/presentation/features/a/view/p.cpp"
    printf '#include "presentation/state/p.h"\n' >> "$work/src/presentation/widgets/p.cpp"
    mkdir -p "$work/scripts"
    printf '# arrows\na -> b  # a shows what b draws\n' > "$work/scripts/feature-arrows.txt"
    local line
    for line in "$@"; do printf '%s\n' "$line" >> "$work/scripts/feature-arrows.txt"; done
}
plant_parts
out=$("$script" "$work/src" 2>&1) || { echo "FAIL: the parts of presentation in order were refused:"; echo "$out"; failed=1; }
# file | include planted | what the message must name
part_cases=(
    'presentation/widgets/p.cpp|#include "presentation/features/a/view/p.h"|src/presentation/widgets/p.cpp:2:'
    'presentation/state/p.h|#include "presentation/widgets/p.h"|src/presentation/state/p.h:2:'
    'presentation/features/a/view/p.cpp|#include "presentation/shell/p.h"|src/presentation/features/a/view/p.cpp:2:'
    'presentation/features/b/utils/p.cpp|#include "presentation/routing/p.h"|src/presentation/features/b/utils/p.cpp:2:'
    'presentation/routing/p.cpp|#include "presentation/shell/p.h"|src/presentation/routing/p.cpp:2:'
    'presentation/widgets/p.cpp|#include "../features/a/view/p.h"|src/presentation/widgets/p.cpp:2:'
    'presentation/features/b/utils/p.cpp|#include "presentation//features/c/controller/p.h"|the arrow b -> c is not in'
    'presentation/features/c/controller/p.cpp|#include "../../a/view/p.h"|the arrow c -> a is not in'
)
expect_cases_refused plant_parts "${part_cases[@]}"
# A pair listed both ways fails even when each way is followed.
plant_parts 'b -> a  # b asks a back'
sed -i '1a\#include "presentation/features/a/view/p.h"' "$work/src/presentation/features/b/utils/p.cpp"
expect_refused "a pair of features listed both ways" 'two features point at each other'
# Arrows listed one way each that run in a circle fail.
plant_parts 'b -> c  # b asks c' 'c -> a  # c asks a'
sed -i '1a\#include "presentation/features/c/controller/p.h"' "$work/src/presentation/features/b/utils/p.cpp"
sed -i '1a\#include "presentation/features/a/view/p.h"' "$work/src/presentation/features/c/controller/p.cpp"
expect_refused "arrows between features in a circle" 'the listed arrows run in a circle'
# A listed arrow no file follows fails: the list stays exact.
plant_parts 'c -> b  # c once used b'
expect_refused "a listed arrow no file follows" 'c -> b is listed, but no file'
# Without a list every arrow between two features fails.
plant_parts
rm "$work/scripts/feature-arrows.txt"
expect_refused "an arrow between features without a list" 'the arrow a -> b is not in'

[ $failed -eq 0 ] && echo "check-layers test: ok"
exit $failed
