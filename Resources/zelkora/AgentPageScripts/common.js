// Helpers of every page program but press-key and scroll. The host evaluates every program in a
// script world of its own, so the page's scripts can neither read nor replace the reference table.
function zelkClean(text, max) {
  const s = String(text == null ? '' : text).replace(/\s+/g, ' ').trim();
  return s.length > max ? s.slice(0, max) + '\u2026' : s;
}

function zelkCut(text, max) {
  return String(text == null ? '' : text).replace(/\s+/g, ' ').trim().slice(0, max);
}

function zelkFind(target) {
  let t = String(target == null ? '' : target);
  if (!t) return null;
  if (/^@\d+$/.test(t)) t = '@e' + t.slice(1);
  if (t.startsWith('@')) {
    const map = window.__zelkRefMap;
    if (map instanceof Map && map.has(t)) {
      const el = map.get(t);
      return el && el.isConnected ? el : null;
    }
  }
  if (/^text=/i.test(t)) {
    const needle = t.slice(5).trim().toLowerCase();
    let best = null;
    let bestLength = Infinity;
    const candidates = document.querySelectorAll('a, button, [role="button"], [role="listitem"], [role="row"], span, div');
    for (const el of candidates) {
      const rendered = el.innerText || '';
      const text = (rendered || el.getAttribute('aria-label') || '').replace(/\s+/g, ' ').trim().toLowerCase();
      if (!text) continue;
      if (text === needle) return el;
      if (text.includes(needle) && rendered.length < bestLength) {
        best = el;
        bestLength = rendered.length;
      }
    }
    return best;
  }
  try {
    return document.querySelector(t);
  } catch (e) {
    return null;
  }
}

function zelkRing(el, badge) {
  try {
    const box = el.getBoundingClientRect ? el.getBoundingClientRect() : null;
    if (!box || !document.body || box.width < 2 || box.height < 2) return;
    const old = document.getElementById('__zelkAgentHighlightRing');
    if (old) old.remove();
    const ring = document.createElement('div');
    ring.id = '__zelkAgentHighlightRing';
    const left = Math.max(0, box.left - 3);
    const top = Math.max(0, box.top - 3);
    ring.style.cssText = 'position:fixed;left:' + left + 'px;top:' + top + 'px;width:' + (box.width + 6) +
      'px;height:' + (box.height + 6) + 'px;border:2px solid #38E8FF;border-radius:8px;' +
      'box-shadow:0 0 12px rgba(56,232,255,0.55);pointer-events:none;z-index:2147483647;' +
      'opacity:1;transition:opacity 0.35s;box-sizing:border-box;';
    if (badge) {
      const pill = document.createElement('div');
      pill.textContent = 'AI \u00b7 ' + String(badge).slice(0, 36);
      pill.style.cssText = 'position:absolute;left:0;top:-22px;background:#071921;color:#38E8FF;' +
        'border:1px solid #38E8FF;border-radius:999px;padding:1px 8px;' +
        'font:600 10px -apple-system,system-ui,sans-serif;white-space:nowrap;';
      ring.appendChild(pill);
    }
    document.body.appendChild(ring);
    setTimeout(() => { ring.style.opacity = '0'; }, 1250);
    setTimeout(() => { ring.remove(); }, 1650);
  } catch (e) {
    // The ring is a courtesy; the action goes on without it.
  }
}

// Reads the page without the ring above: the bridge's own highlight is no page content.
function zelkWithoutRing(read) {
  const ring = document.getElementById('__zelkAgentHighlightRing');
  const display = ring ? ring.style.display : '';
  if (ring) ring.style.display = 'none';
  try {
    return read();
  } finally {
    if (ring) ring.style.display = display;
  }
}
