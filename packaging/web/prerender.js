#!/usr/bin/env node
// The page as it first paints, before the program arrives: the program itself, built for
// Node, runs over a small stand-in for the document until it waits for its first event; the
// form it built is written out as markup, its inline styles as style rules (the page's policy
// allows no style attribute). The page's layer makes every element, so the markup is the one
// the program makes, and the program replaces it, unchanged, when it runs.
// Everything the first paint needs is then in the page itself: the form, the page's style
// with the form's rules, and the web font as a data URL in that style, so the first paint
// waits for no other request. The page's policy admits that one style by its hash.
//   prerender.js PROGRAM.js PAGE.html STYLE.css FONT.woff2 OUT.html
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// Only what page.js touches while it builds and shows the form. Nothing is laid out: a box's
// measures are its style's, which is all the layer reads before the form is shown.
class Element {
  constructor(tag) {
    this.localName = tag;
    this.attributes = new Map();
    this.children = [];
    this.parentNode = null;
    this.text = null;
    const styles = new Map();
    this.styles = styles;
    this.style = new Proxy({}, {
      get: (target, name) => {
        if (name === 'setProperty') return (property, value) => styles.set(property, value);
        return styles.get(kebab(name)) || '';
      },
      set: (target, name, value) => {
        if (value === '') styles.delete(kebab(name));
        else styles.set(kebab(name), String(value));
        return true;
      },
    });
    this.dataset = new Proxy({}, {
      set: (target, name, value) => {
        this.setAttribute(`data-${kebab(name)}`, value);
        return true;
      },
      get: (target, name) => this.getAttribute(`data-${kebab(name)}`) ?? undefined,
    });
  }

  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  getAttribute(name) { return this.attributes.has(name) ? this.attributes.get(name) : null; }
  removeAttribute(name) { this.attributes.delete(name); }

  get id() { return this.getAttribute('id') || ''; }
  set id(value) { this.setAttribute('id', value); }
  set className(value) { this.setAttribute('class', value); }
  set type(value) { this.setAttribute('type', value); }
  set value(value) { this.setAttribute('value', value); }
  set autocomplete(value) { this.setAttribute('autocomplete', value); }
  set spellcheck(value) { this.setAttribute('spellcheck', String(value)); }
  set tabIndex(value) { this.setAttribute('tabindex', value); }
  set title(value) { this.setAttribute('title', value); }
  get hidden() { return this.attributes.has('hidden'); }
  set hidden(value) {
    if (value) this.setAttribute('hidden', '');
    else this.removeAttribute('hidden');
  }

  get textContent() { return this.text ?? this.children.map((child) => child.textContent).join(''); }
  set textContent(value) {
    for (const child of this.children) child.parentNode = null;
    this.children = [];
    this.text = String(value);
  }

  get firstChild() { return this.children[0] || null; }
  append(...nodes) {
    for (const node of nodes) {
      node.remove();
      node.parentNode = this;
      this.children.push(node);
    }
  }

  after(node) {
    node.remove();
    node.parentNode = this.parentNode;
    this.parentNode.children.splice(this.parentNode.children.indexOf(this) + 1, 0, node);
  }

  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.children;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }

  querySelectorAll(selector) {
    if (selector !== ':scope > [data-control]') throw new Error(`prerender: no selector ${selector}`);
    return this.children.filter((child) => child.attributes.has('data-control'));
  }

  find(test) {
    if (test(this)) return this;
    for (const child of this.children) {
      const found = child.find(test);
      if (found) return found;
    }
    return null;
  }

  measure(property) { return parseFloat(this.style[property]) || 0; }
  get offsetLeft() { return this.measure('left'); }
  get offsetTop() { return this.measure('top'); }
  get offsetWidth() { return this.measure('width'); }
  get offsetHeight() { return this.measure('height'); }
  get clientHeight() { return this.offsetHeight; }
  get scrollWidth() { return 0; }
  get clientWidth() { return 0; }
  getBoundingClientRect() { return { width: this.offsetWidth, height: this.offsetHeight }; }

  addEventListener() {}
  focus() {}
  select() {}
  // A canvas, where the layer measures its captions: nothing is laid out here, so no text has
  // a width, as no box has one but its style's.
  getContext() { return { font: '', measureText: () => ({ width: 0 }) }; }
}

const kebab = (name) => name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);

const body = new Element('body');
const desktop = new Element('main');
desktop.id = 'desktop';
body.append(desktop);

// Node's fetch reads no file: the runtime then reads its .wasm from the disk.
delete globalThis.fetch;
// The plain page's address: no link to follow.
globalThis.window = { addEventListener() {}, location: { protocol: 'https:', search: '' } };
globalThis.navigator = { language: 'ru-RU' };
globalThis.document = {
  body,
  title: '',
  // Nothing is painted here: the program starts at once.
  hidden: true,
  activeElement: null,
  fonts: { load: () => Promise.resolve([]), check: () => true },
  createElement: (tag) => new Element(tag),
  getElementById: (id) => body.find((node) => node.id === id),
  addEventListener() {},
};

// ---- what is written

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const escapeAttribute = (text) => escapeText(text).replace(/"/g, '&quot;');

function selectorOf(node) {
  if (node.id) {
    if (!/^[A-Za-z][\w-]*$/.test(node.id)) throw new Error(`prerender: an id for no selector: ${node.id}`);
    return `#${node.id}`;
  }
  const parent = node.parentNode;
  return `${selectorOf(parent)} > :nth-child(${parent.children.indexOf(node) + 1})`;
}

// The element as markup, its style gathered into `rules`.
function markup(node, rules) {
  if (node.styles.size > 0) {
    const declarations = [...node.styles].map(([property, value]) => `${property}: ${value};`).join(' ');
    rules.push(`${selectorOf(node)} { ${declarations} }`);
  }
  const attributes = [...node.attributes].map(([name, value]) => (value === '' ? ` ${name}` : ` ${name}="${escapeAttribute(value)}"`));
  const open = `<${node.localName}${attributes.join('')}>`;
  if (node.localName === 'input') return open;
  const inner = node.text !== null ? escapeText(node.text) : node.children.map((child) => markup(child, rules)).join('');
  return `${open}${inner}</${node.localName}>`;
}

// One place in `text` that holds `marker`, replaced by `value`.
function replaceOnce(text, marker, value, what) {
  const at = text.indexOf(marker);
  if (at < 0 || text.indexOf(marker, at + 1) >= 0) throw new Error(`prerender: ${what} has no single ${marker}`);
  return text.slice(0, at) + value + text.slice(at + marker.length);
}

function page(template, style, font, form, rules) {
  const fontData = `url("data:font/woff2;base64,${font.toString('base64')}")`;
  const css = `${replaceOnce(style, 'url("tahoma.woff2")', fontData, 'the style')}\n/* The form before the program runs. */\n${rules.join('\n')}\n`;
  const hash = crypto.createHash('sha256').update(css, 'utf8').digest('base64');
  let html = replaceOnce(template, '{style-hash}', `'sha256-${hash}'`, 'the page');
  html = replaceOnce(html, '<style></style>', `<style>${css}</style>`, 'the page');
  return replaceOnce(html, '<main id="desktop"></main>', `<main id="desktop">${form}</main>`, 'the page');
}

function main() {
  const [program, templateFile, styleFile, fontFile, pageFile] = process.argv.slice(2);
  if (!pageFile) {
    console.error('usage: prerender.js PROGRAM.js PAGE.html STYLE.css FONT.woff2 OUT.html');
    process.exit(2);
  }
  // The program waits for its first event on a promise that nothing resolves: once Node has
  // nothing left to run, the form is as the page first shows it.
  process.once('beforeExit', () => {
    const form = desktop.firstChild;
    if (!form || form.styles.get('visibility') === 'hidden') {
      console.error('prerender: the program showed no form');
      process.exit(1);
    }
    // Inert until the program takes it over.
    form.setAttribute('inert', '');
    const rules = [];
    const html = markup(form, rules);
    fs.writeFileSync(pageFile, page(fs.readFileSync(templateFile, 'utf8'), fs.readFileSync(styleFile, 'utf8'),
                                    fs.readFileSync(fontFile), html, rules));
  });
  require(path.resolve(program));
}

main();
