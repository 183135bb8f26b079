set -e
cd /tmp/dbg
sed -e 's|#include "fuzz/fuzz_check.h"|#include "/tmp/dbg/check.h"|' /work/wt-fuzz/fuzz/table_fuzz.cpp > t.cpp
python3 - <<'PY'
s=open('/tmp/dbg/t.cpp').read()
s=s.replace('''  const std::vector<std::string_view> lines = LinesOf(text);''','''  {
    auto esc=[](const std::string& x){std::string r; for(unsigned char ch: x){ if(ch=='\\n') r+="\\\\n"; else if(ch<0x20||ch==0x7f){char b[8]; snprintf(b,8,"\\\\x%02x",ch); r+=b;} else r+=ch;} return r;};
    g_ctx = "style=" + style + " truncate=" + std::to_string(o.truncate) + " autoWrap=" + std::to_string(o.autoWrap) + " reflow=" + std::to_string(o.reflowText) + " autoFmt=" + std::to_string(o.autoFmt) + " rowLine=" + std::to_string(o.rowLine) + " hdrLine=" + std::to_string(o.hdrLine) + " fit=" + std::to_string(o.fitWidth) + " mW=" + std::to_string(o.mW) + " align=" + std::to_string(o.align) + " colAlign=";
    for (auto a : o.columnAlign) g_ctx += std::to_string(a) + ",";
    g_ctx += "\\nheader:"; for (auto& h : header) g_ctx += " [" + esc(h) + "]";
    for (auto& r : rows) { g_ctx += "\\nrow:"; for (auto& c : r) g_ctx += " [" + esc(c) + "]"; }
    g_ctx += "\\n--- text:\\n" + text;
  }
  const std::vector<std::string_view> lines = LinesOf(text);''')
s=s.replace('''    render(twice, byte(17) % rows.size());''','''    render(twice, byte(17) % rows.size());
    g_ctx += "--- twice (after " + std::to_string(byte(17) % rows.size()) + "):\\n" + twice.Text();''')
open('/tmp/dbg/t.cpp','w').write(s)
PY
clang++ -std=c++20 -g -O1 -fsanitize=address,undefined -I/work/wt-fuzz t.cpp /work/wt-fuzz/fuzz/replay_main.cpp /work/wt-fuzz/build-fuzz/gridtext/libgridtext.a -o dbg
