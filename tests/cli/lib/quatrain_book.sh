# Sourced by the command-line tests: writes a score book with one 五絕 score
# into "$dir/score.pbx" and sets book=(--book "$dir/score.pbx").  Needs $dir
# and fail() from the sourcing script.
cat > "$dir/score.xml" <<'XML'
<?xml version="1.0" encoding="big5"?>
<book>
  <info><title>測試譜</title><scorebook>1</scorebook></info>
  <contents>
    <part title="詩"><chapter title="律">
      <article title="五絕" uniqueid="0,0,20,1">
        <texttype>score</texttype>
        <text>＋－－｜○，＋｜｜－○。
＋｜－－｜，＋－＋｜○。</text>
      </article>
    </chapter></part>
  </contents>
</book>
XML
iconv -f utf-8 -t big5 "$dir/score.xml" > "$dir/score.pbx" || fail "iconv"
book=(--book "$dir/score.pbx")
