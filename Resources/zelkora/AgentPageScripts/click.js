const el = zelkFind(TARGET);
if (!el) return JSON.stringify({ ok: false, error: 'Target not found: ' + TARGET });
try { el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' }); } catch (e) {}
try { el.focus(); } catch (e) {}
const resolved = zelkCut(el.getAttribute('aria-label') || el.innerText || el.tagName, 80);
zelkRing(el, BADGE || resolved || 'Click');
try {
  el.click();
} catch (e) {
  return JSON.stringify({ ok: false, error: String(e && e.message ? e.message : e) });
}
return JSON.stringify({ ok: true, clicked: resolved });
