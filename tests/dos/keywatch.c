/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: Zarp 32 contributors */

/*
 * KEYWATCH: stays resident and reports every keyboard read that will wait
 * (INT 16h, AH 00h or 10h, with no key in the BIOS buffer) on COM1: the byte
 * 02h, the 2000 characters of the text screen at B800:0000 and the byte 03h.
 * A test on the other end of DOSBox's null-modem cable so knows the moment a
 * program waits for a key, and what the screen asks for then, without any
 * fixed wait. Only port I/O is done inside the hook, never a DOS call.
 *
 * Built with bcc -Md -i: one segment for code and data, so the hook finds
 * its own data through CS.
 */

int main()
{
#asm
  jmp kw_install
kw_old16:
  .word 0,0
kw_hook:
  cmp ah,#0x00
  je kw_watch
  cmp ah,#0x10
  je kw_watch
  seg cs
  jmpf [kw_old16]
kw_watch:
  push ax
  push cx
  push dx
  push si
  push ds
  mov ax,#0x0040
  mov ds,ax
  mov ax,[0x1a]
  cmp ax,[0x1c]
  jne kw_done
  mov al,#2
  call kw_send
  mov ax,#0xb800
  mov ds,ax
  xor si,si
  mov cx,#2000
kw_next:
  mov al,[si]
  call kw_send
  add si,#2
  loop kw_next
  mov al,#3
  call kw_send
kw_done:
  pop ds
  pop si
  pop dx
  pop cx
  pop ax
  seg cs
  jmpf [kw_old16]
kw_send:
  push cx
  mov ah,al
  mov dx,#0x3fd
  xor cx,cx
kw_thre:
  in al,dx
  test al,#0x20
  jnz kw_ready
  loop kw_thre
kw_ready:
  mov dx,#0x3f8
  mov al,ah
  out dx,al
  pop cx
  ret
kw_install:
  mov dx,#0x3fb
  mov al,#0x80
  out dx,al
  mov dx,#0x3f8
  mov al,#1
  out dx,al
  mov dx,#0x3f9
  xor al,al
  out dx,al
  mov dx,#0x3fb
  mov al,#3
  out dx,al
  mov dx,#0x3fc
  mov al,#3
  out dx,al
  mov dx,#0x3f9
  xor al,al
  out dx,al
  mov ax,#0x3516
  int 0x21
  seg cs
  mov [kw_old16],bx
  seg cs
  mov [kw_old16+2],es
  push ds
  push cs
  pop ds
  mov dx,#kw_hook
  mov ax,#0x2516
  int 0x21
  pop ds
  mov dx,#0x1000
  mov ax,#0x3100
  int 0x21
#endasm
  return 0;
}
